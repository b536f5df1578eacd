// veltrane-cli digest: the block digest of a file or of standard input.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "core/text_encoding.h"
#include "crypto/digest.h"

namespace {

class TDigestCommand : public TCliCommand {
public:
    std::string Name() const override { return "digest"; }
    std::string Description(TLanguage language) const override {
        return Utf8Text(TExtraText::CliDigestDescription, language);
    }
    void AddOptions(TCliOptions& options, TLanguage language) override {
        options.Text("file", File_, Utf8Text(TExtraText::CliDigestFileHelp, language));
    }

    // 32 lower-case hex digits: the digest's bytes in order.
    int Run(TCliContext& context) override {
        std::string data;
        if (File_ == "-") {
            data.assign(std::istreambuf_iterator<char>(context.In),
                        std::istreambuf_iterator<char>());
        } else {
            std::ifstream input(File_, std::ios::binary);
            if (!input) {
                context.Err << Utf8Text(TExtraText::FileUnreadable, context.Language,
                                        {File_, std::strerror(errno)})
                            << '\n';
                return CliExitFailure;
            }
            data.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
        }
        if (data.size() > 0xFFFFFFFFull) {
            context.Err << Utf8Text(TExtraText::FileUnreadable, context.Language,
                                    {File_, Utf8Text(TExtraText::FileTooLarge, context.Language)})
                        << '\n';
            return CliExitFailure;
        }
        const auto bytes =
            DigestBytes(HashBuffer(reinterpret_cast<const std::uint8_t*>(data.data()),
                                   static_cast<std::uint32_t>(data.size())));
        static constexpr char Hex[] = "0123456789abcdef";
        std::string line;
        for (const std::uint8_t b : bytes) {
            line += Hex[b >> 4];
            line += Hex[b & 15];
        }
        context.Out << line << '\n';
        return CliExitOk;
    }

private:
    std::string File_ = "-";
};

}  // namespace

std::unique_ptr<TCliCommand> MakeDigestCommand() {
    return std::make_unique<TDigestCommand>();
}
