// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version_block.h"

#include <cstdio>
#include <fstream>

namespace {

// Reads little-endian numbers and texts from a byte range; once it runs past the end, every
// further read fails.
class TReader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader and every text taken from it.
    explicit TReader(std::string_view bytes) : Bytes_(bytes) {}

    // `width` is in bytes, at most 8 to fit the result. On failure `value` is left as it was.
    bool Number(int width, std::uint64_t& value) {
        // At_ never exceeds the size, so this subtraction cannot wrap, while adding a huge size to
        // At_ could.
        if (Bytes_.size() - At_ < static_cast<std::size_t>(width)) {
            At_ = Bytes_.size();
            return false;
        }
        value = 0;
        for (int i = 0; i < width; ++i) {
            // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over
            // the higher bits. Bytes 1C 00 00 00 give 28.
            value |=
                std::uint64_t{static_cast<unsigned char>(Bytes_[At_ + static_cast<std::size_t>(i)])}
                << (8 * i);
        }
        At_ += static_cast<std::size_t>(width);
        return true;
    }
    // Hands out a view into the reader's bytes; `size` may come straight from the file, as it is
    // checked before use.
    bool Text(std::size_t size, std::string_view& text) {
        if (Bytes_.size() - At_ < size) {
            At_ = Bytes_.size();
            return false;
        }
        text = Bytes_.substr(At_, size);
        At_ += size;
        return true;
    }

private:
    std::string_view Bytes_;
    // Offset of the next unread byte, never greater than Bytes_.size().
    std::size_t At_ = 0;
};

// `count` must not exceed 4; {1, 2, 0, 0} with a count of 2 gives "1.2".
std::string JoinNumbers(const std::array<std::uint64_t, 4>& numbers, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Undoes the packing done by `half` in BuildVersionBlock: 0x00010002 and 0x00030004 give 1, 2, 3,
// 4. Both arguments must fit 32 bits, as the upper halves are not masked.
std::array<std::uint64_t, 4> Split(std::uint64_t high, std::uint64_t low) {
    return {high >> 16, high & 0xFFFFu, low >> 16, low & 0xFFFFu};
}

// Compares the whole value, so a combination without a case of its own, such as 0x20004, is
// "Unknown". So is 0, which this program's own block carries.
std::string OperatingSystemName(std::uint64_t value) {
    switch (value) {
        case 1:
            return "Windows 3.xx";
        case 2:
            return "16-bit OS/2 Presentation Manager";
        case 3:
            return "32-bit OS/2 Presentation Manager";
        case 4:
            return "32-bit Windows";
        case 0x10000:
            return "MS-DOS";
        case 0x10001:
            return "Windows 3.xx with MS-DOS";
        case 0x10004:
            return "32-bit Windows with MS-DOS";
        case 0x20000:
            return "16-bit OS/2";
        case 0x20002:
            return "16-bit OS/2 with Presentation Manager";
        case 0x30000:
            return "32-bit OS/2";
        case 0x30003:
            return "32-bit OS/2 with Presentation Manager";
        case 0x40000:
            return "Windows NT";
        case 0x40004:
            return "Windows NT with 32 bit Windows";
        default:
            return "Unknown";
    }
}

std::string FileTypeName(std::uint64_t value) {
    switch (value) {
        case 1:
            return "Application";
        case 2:
            return "Dynamic-Link Library";
        case 3:
            return "Device Driver";
        case 4:
            return "Font";
        case 5:
            return "Virtual Device Driver";
        case 7:
            return "Static-Link Library";
        default:
            return "Unknown";
    }
}

// Folds only ASCII letters, whatever the locale is; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The string entries asked for, in order, with the names the lines carry.
struct TStringName {
    // Compared with the block's names without regard to case.
    std::string_view Query;
    // Written to the output as it stands, whatever case the block uses.
    std::string_view Line;
};
// The order of the rows is the order of the output lines, and a name without a row here is left
// out of them.
constexpr TStringName StringNames[] = {
    {"Comments", "Comments"},
    {"CompanyName", "CompanyName"},
    {"FileDescription", "FileDescription"},
    {"InternalName", "InternalName"},
    {"LegalCopyright", "LegalCopyright"},
    {"LegalTradeMarks", "LegalTrademarks"},
    {"OriginalFileName", "OriginalFilename"},
    {"PrivateBuild", "PrivateBuild"},
    {"ProductName", "ProductName"},
    {"SpecialBuild", "SpecialBuild"},
};

// Expects the reader to stand at the number of string tables. Only the first table whose key fits
// the language and code page is used; if none fits, no line is added.
void AddStrings(TReader& reader, std::uint64_t language, std::uint64_t codePage,
                std::vector<std::string>& lines) {
    // Eight hex digits and the terminating zero fit, as the masks keep each number to four digits.
    // Language 0x0409 with code page 0x04B0 gives "040904b0"; the comparison below is exact, so
    // the lower case matters.
    char key[16];
    std::snprintf(key, sizeof key, "%.4x%.4x", static_cast<unsigned>(language & 0xFFFFu),
                  static_cast<unsigned>(codePage & 0xFFFFu));
    std::uint64_t tables = 0;
    if (!reader.Number(4, tables)) {
        return;
    }
    for (std::uint64_t table = 0; table < tables; ++table) {
        std::string_view tableKey;
        std::uint64_t size = 0;
        std::string_view entries;
        // The entries are read even for a table that is then skipped, which leaves the reader at
        // the next table's key. A table count larger than the data ends here at the first failed
        // read.
        if (!reader.Text(8, tableKey) || !reader.Number(4, size) || !reader.Text(size, entries)) {
            return;
        }
        if (tableKey != std::string_view(key)) {
            continue;
        }
        // Name and value pairs; the first of a name counts, a pair cut short ends the table.
        std::vector<std::pair<std::string_view, std::string_view>> pairs;
        while (!entries.empty()) {
            const std::size_t nameEnd = entries.find('\0');
            // Without a name end there is no second search, because npos + 1 would wrap to 0 and
            // search from the start again.
            const std::size_t valueEnd =
                nameEnd == std::string_view::npos ? nameEnd : entries.find('\0', nameEnd + 1);
            if (valueEnd == std::string_view::npos) {
                break;
            }
            // For "A\0bc\0" the name ends at 1 and the value at 4, so the value is the 2 bytes
            // from position 2, and 5 bytes are then dropped.
            pairs.emplace_back(entries.substr(0, nameEnd),
                               entries.substr(nameEnd + 1, valueEnd - nameEnd - 1));
            entries.remove_prefix(valueEnd + 1);
        }
        // Going through the wanted names outside and the pairs inside gives the fixed order. A
        // name the block lacks adds no line, while an empty value still adds "Name=".
        for (const TStringName& name : StringNames) {
            for (const auto& [entryName, value] : pairs) {
                if (SameName(entryName, name.Query)) {
                    lines.push_back(std::string(name.Line) + "=" + std::string(value));
                    break;
                }
            }
        }
        return;
    }
}

}  // namespace

std::vector<std::string> VersionInfoLines(std::string_view block) {
    std::vector<std::string> lines;
    TReader reader(block);
    std::string_view magic;
    std::uint64_t fixedSize = 0;
    // A fixed size of 0 means that the block has no fixed information, and then its strings are
    // not read either.
    if (!reader.Text(VersionBlockMagic.size(), magic) || magic != VersionBlockMagic ||
        !reader.Number(4, fixedSize) || fixedSize != 28) {
        return lines;
    }
    // Seven numbers of 4 bytes are the 28 bytes checked above: signature, file version halves,
    // product version halves, operating system, file type.
    std::array<std::uint64_t, 7> fixed{};
    for (std::uint64_t& value : fixed) {
        if (!reader.Number(4, value)) {
            return lines;
        }
    }
    if (fixed[0] != FixedVersionSignature) {
        return lines;
    }
    // Trailing zero numbers go, one by one, but one number alone keeps a ".0".
    const std::array<std::uint64_t, 4> file = Split(fixed[1], fixed[2]);
    // {1, 2, 0, 0} becomes "1.2", {1, 0, 3, 0} becomes "1.0.3" and {1, 0, 0, 0} becomes "1.0".
    std::size_t count = 4;
    while (count > 1 && file[count - 1] == 0) {
        --count;
    }
    lines.push_back("FileVersion=" + JoinNumbers(file, count) + (count == 1 ? ".0" : ""));
    // Unlike the file version, this one keeps all four numbers, zeros included.
    lines.push_back("ProductVersion=" + JoinNumbers(Split(fixed[3], fixed[4]), 4));
    lines.push_back("OperatingSystem=" + OperatingSystemName(fixed[5]));
    lines.push_back("FileType=" + FileTypeName(fixed[6]));

    std::uint64_t translations = 0;
    std::uint64_t language = 0;
    std::uint64_t codePage = 0;
    // Without a translation there is no key to look a string table up by, so the lines end here.
    if (!reader.Number(4, translations) || translations == 0 || !reader.Number(2, language) ||
        !reader.Number(2, codePage)) {
        return lines;
    }
    // Only the first translation names the strings; the others are passed over.
    for (std::uint64_t other = 1; other < translations; ++other) {
        std::uint64_t skipped = 0;
        // One translation is two 16-bit numbers, so 4 bytes pass over it; the reader must reach
        // the table count before AddStrings.
        if (!reader.Number(4, skipped)) {
            return lines;
        }
    }
    AddStrings(reader, language, codePage, lines);
    return lines;
}

// Goes from the ELF header to the section table, then to the section that holds the names, and
// compares each section's name. A malformed or unsupported file gives nothing, the same as one
// without the section.
std::optional<std::string> ReadVersionSection(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which would turn into a huge unsigned size; the lower bound makes
    // it 0, and the header read then fails.
    const auto fileSize = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    // Reads `size` bytes at `offset`, only when they lie inside the file.
    const auto read = [&](std::uint64_t offset, std::uint64_t size) -> std::optional<std::string> {
        // The offset is tested first so that the subtraction cannot wrap. The 1 MiB limit bounds
        // the allocation and holds for the section table and the names as well as for the block.
        if (offset > fileSize || size > fileSize - offset || size > (1u << 20)) {
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // An earlier failed read leaves the stream in a state where seekg does nothing.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) {
            return std::nullopt;
        }
        return bytes;
    };
    const std::optional<std::string> header = read(0, 64);
    // ELF, 32 or 64 bits, little-endian.
    if (!header ||
        header->compare(0, 4,
                        "\x7f"
                        "ELF") != 0 ||
        (*header)[5] != 1) {
        return std::nullopt;
    }
    // Byte 4 of the header is the class, 2 for 64 bits and 1 for 32; it decides the field offsets
    // and widths below.
    const bool wide = (*header)[4] == 2;
    if (!wide && (*header)[4] != 1) {
        return std::nullopt;
    }
    // Gives 0 when the field lies outside the bytes; the min keeps substr from throwing on a start
    // past the end.
    const auto number = [](std::string_view bytes, std::size_t at, int width) {
        std::uint64_t value = 0;
        TReader reader(bytes.substr(std::min(at, bytes.size())));
        reader.Number(width, value);
        return value;
    };
    const int word = wide ? 8 : 4;
    const std::uint64_t sectionTable = number(*header, wide ? 0x28 : 0x20, word);
    const std::uint64_t entrySize = number(*header, wide ? 0x3A : 0x2E, 2);
    const std::uint64_t entries = number(*header, wide ? 0x3C : 0x30, 2);
    const std::uint64_t namesIndex = number(*header, wide ? 0x3E : 0x32, 2);
    // An entry must be large enough for the fields read from it. The index test also turns away a
    // file with no sections.
    if (entrySize < (wide ? 64u : 40u) || namesIndex >= entries) {
        return std::nullopt;
    }
    // Both factors are 16-bit numbers, so the product cannot overflow 64 bits.
    const std::optional<std::string> table = read(sectionTable, entries * entrySize);
    if (!table) {
        return std::nullopt;
    }
    const auto section = [&](std::uint64_t index, std::uint64_t& name, std::uint64_t& offset,
                             std::uint64_t& size) {
        const std::size_t at = static_cast<std::size_t>(index * entrySize);
        // Not text but an offset into the section names.
        name = number(*table, at, 4);
        offset = number(*table, at + (wide ? 0x18 : 0x10), word);
        size = number(*table, at + (wide ? 0x20 : 0x14), word);
    };
    std::uint64_t name = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    section(namesIndex, name, offset, size);
    const std::optional<std::string> names = read(offset, size);
    if (!names) {
        return std::nullopt;
    }
    for (std::uint64_t index = 0; index < entries; ++index) {
        section(index, name, offset, size);
        // The offset is checked before the pointer is formed. The name runs to the next zero byte,
        // and the string's own terminator stops a last name that lacks one.
        if (name < names->size() && std::string_view(names->c_str() + name) == VersionSectionName) {
            return read(offset, size);
        }
    }
    return std::nullopt;
}

// The clearing comes first, so lines from an earlier file do not remain when this one has no
// block.
void ReadVersionInfo(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    if (const std::optional<std::string> block = ReadVersionSection(path)) {
        lines = VersionInfoLines(*block);
    }
}

// The first matching line wins, and case counts. A missing name and an empty value both give an
// empty string.
std::string VersionValue(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        // The '=' must follow the name directly, so "File" does not match "FileVersion=1.2". The
        // length test comes first to keep that index inside the line.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == '=') {
            return line.substr(name.size() + 1);
        }
    }
    return {};
}
