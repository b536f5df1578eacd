// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_line.h"

#include <nlohmann/json.hpp>

#include "core/secret_text.h"

struct TJsonLine::TObject {
    nlohmann::ordered_json Json = nlohmann::ordered_json::object();
};

TJsonLine::TJsonLine() : Object_(std::make_unique<TObject>()) {}

TJsonLine::~TJsonLine() {
    // Nothing here throws for values of the types checked first; a destructor lets nothing out.
    try {
        for (auto& [key, value] : Object_->Json.items()) {
            if (value.is_string()) {
                WipeString(value.get_ref<std::string&>());
            } else if (value.is_array()) {
                for (auto& item : value) {
                    if (item.is_string()) {
                        WipeString(item.get_ref<std::string&>());
                    }
                }
            }
        }
    } catch (...) {
    }
}

TJsonLine& TJsonLine::Text(std::string_view key, std::string_view utf8) {
    Object_->Json[std::string(key)] = std::string(utf8);
    return *this;
}

TJsonLine& TJsonLine::Texts(std::string_view key, const std::vector<std::string>& utf8) {
    Object_->Json[std::string(key)] = utf8;
    return *this;
}

TJsonLine& TJsonLine::Number(std::string_view key, std::optional<double> value) {
    Object_->Json[std::string(key)] = value ? nlohmann::ordered_json(*value) : nullptr;
    return *this;
}

TJsonLine& TJsonLine::Integer(std::string_view key, long long value) {
    Object_->Json[std::string(key)] = value;
    return *this;
}

TJsonLine& TJsonLine::Flag(std::string_view key, bool value) {
    Object_->Json[std::string(key)] = value;
    return *this;
}

TJsonLine& TJsonLine::Null(std::string_view key) {
    Object_->Json[std::string(key)] = nullptr;
    return *this;
}

void TJsonLine::AppendTo(std::string& out) const {
    // Texts are whole UTF-8 by the time they get here; a stray byte would still become U+FFFD
    // rather than end the program.
    std::string line =
        Object_->Json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += line;
    out += '\n';
    WipeString(line);
}
