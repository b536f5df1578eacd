// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/secret_text.h"

#include "core/text_encoding.h"

#include <sodium.h>

#include <algorithm>
#include <optional>

#include <utility>

// Keeps secrets from staying behind in buffers that are freed, outgrown or moved from, by wiping
// them through libsodium. Growth goes through ReserveWiping, which copies the text to a larger
// buffer before it wipes the old one; TSecretText builds on that and on WipeString. TMemoryLock
// points to a buffer it does not own, so the buffer must outlive the lock.
void WipeMemory(void* data, std::size_t size) {
    sodium_memzero(data, size);
}

void WipeString(std::string& text) {
    // Resizing to the present capacity needs no new buffer, and it brings the spare bytes within
    // reach of the wipe.
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size());
    text.clear();
}

void ReserveWiping(std::string& text, std::size_t capacity) {
    if (capacity <= text.capacity()) {
        return;
    }
    std::string larger;
    larger.reserve(std::max(2 * text.capacity(), capacity));
    larger.append(text);
    WipeString(text);
    text.swap(larger);
}

// `more` must not point into `text`: growing wipes the old buffer before the append.
void AppendWiping(std::string& text, std::string_view more) {
    ReserveWiping(text, text.size() + more.size());
    text.append(more);
}

void MakeRoomWiping(std::vector<std::string>& texts) {
    if (texts.size() < texts.capacity()) {
        return;
    }
    std::vector<std::string> larger;
    // An empty vector starts with room for 4; a full one of 4 gets 8.
    larger.reserve(std::max<std::size_t>(4, 2 * texts.capacity()));
    for (std::string& text : texts) {
        larger.push_back(std::move(text));
        WipeString(text);
    }
    texts.swap(larger);
}

TMemoryLock::TMemoryLock(void* data, std::size_t size) {
    // On refusal the fields stay null, so Release neither wipes nor unlocks.
    if (size > 0 && sodium_mlock(data, size) == 0) {
        Data_ = data;
        Size_ = size;
    }
}

TMemoryLock::~TMemoryLock() {
    Release();
}

TMemoryLock::TMemoryLock(TMemoryLock&& other) noexcept
    : Data_(std::exchange(other.Data_, nullptr)), Size_(std::exchange(other.Size_, 0)) {}

TMemoryLock& TMemoryLock::operator=(TMemoryLock&& other) noexcept {
    if (this != &other) {
        Release();
        Data_ = std::exchange(other.Data_, nullptr);
        Size_ = std::exchange(other.Size_, 0);
    }
    return *this;
}

void TMemoryLock::Release() {
    if (Data_ != nullptr) {
        // Wipes the bytes, then unlocks them.
        sodium_munlock(Data_, Size_);
        Data_ = nullptr;
        Size_ = 0;
    }
}

TSecretText::TSecretText(std::string&& text) : Text_(std::move(text)) {
    // A short text lives inside the string object itself, so the move copied it.
    WipeString(text);
}

TSecretText::TSecretText(TSecretText&& other) noexcept : Text_(std::move(other.Text_)) {
    WipeString(other.Text_);
}

TSecretText& TSecretText::operator=(TSecretText&& other) noexcept {
    if (this != &other) {
        // Comes before the move, which may free the old buffer or hand it to `other`.
        WipeString(Text_);
        Text_ = std::move(other.Text_);
        WipeString(other.Text_);
    }
    return *this;
}

TSecretText::~TSecretText() {
    WipeString(Text_);
}

void TSecretText::Append(char ch) {
    if (Text_.size() == Text_.capacity()) {
        // A capacity of 15 asks for 46, and 46 asks for 108.
        Reserve(Text_.capacity() * 2 + 16);
    }
    Text_.push_back(ch);
}

void TSecretText::Reserve(std::size_t capacity) {
    // A string keeps up to 15 bytes inside itself; more are always in a buffer of its own.
    ReserveWiping(Text_, std::max<std::size_t>(capacity, 16));
}

void TSecretText::PopBack() {
    // The text must not be empty. The byte is zeroed here because Clear wipes only up to the
    // current size.
    Text_.back() = '\0';
    Text_.pop_back();
}

void TSecretText::Clear() {
    WipeMemory(Text_.data(), Text_.size());
    Text_.clear();
}

bool TSecretText::Equals(std::string_view other) const {
    return Text_.size() == other.size() &&
           sodium_memcmp(Text_.data(), other.data(), Text_.size()) == 0;
}

bool SecretFromUtf8(std::string_view utf8, TSecretText& out) {
    // The conversion writes into one buffer reserved up front, which the secret then takes.
    std::optional<std::string> bytes = Utf8ToCp1251(utf8);
    if (!bytes) {
        return false;
    }
    out = TSecretText(std::move(*bytes));
    return true;
}
