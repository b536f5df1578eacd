// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Secret text (passwords, keys): its bytes are wiped when it goes away or grows, so no copy of
// it stays behind in memory the program owns.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Overwrites the bytes in a way the compiler may not leave out.
void WipeMemory(void* data, std::size_t size);
// Wipes the whole buffer of the string, spare capacity included, and empties it.
void WipeString(std::string& text);
// Room for `capacity` bytes in a text that may hold a secret: when it moves to a larger buffer,
// the old one is wiped, where a plain append would give it back as it is.
void ReserveWiping(std::string& text, std::size_t capacity);
// Appends to such a text, growing it that way.
void AppendWiping(std::string& text, std::string_view more);
// Room for one more text at the end of a vector of texts that may hold secrets: the texts move to
// a larger buffer, and what each left in the old one is wiped before it goes (a short text lives
// inside its string object, where a move copies it).
void MakeRoomWiping(std::vector<std::string>& texts);

// Keeps a buffer of secrets in memory, out of swap and out of core files, while it lives; the
// buffer is wiped when the lock goes. Where the system refuses (its limit on locked memory),
// the buffer is used all the same, only without that protection.
class TMemoryLock {
public:
    TMemoryLock() = default;
    TMemoryLock(void* data, std::size_t size);
    ~TMemoryLock();
    TMemoryLock(TMemoryLock&& other) noexcept;
    TMemoryLock& operator=(TMemoryLock&& other) noexcept;
    TMemoryLock(const TMemoryLock&) = delete;
    TMemoryLock& operator=(const TMemoryLock&) = delete;

    // Wipes and lets go of the buffer now.
    void Release();

private:
    void* Data_ = nullptr;
    std::size_t Size_ = 0;
};

class TSecretText;

// UTF-8 from outside as a secret in code page bytes; nothing when a character does not fit
// (the caller's message never names it: it is part of the secret).
bool SecretFromUtf8(std::string_view utf8, TSecretText& out);

class TSecretText {
public:
    TSecretText() = default;
    // Takes the text's bytes and wipes what the source still holds.
    explicit TSecretText(std::string&& text);
    TSecretText(TSecretText&& other) noexcept;
    TSecretText& operator=(TSecretText&& other) noexcept;
    TSecretText(const TSecretText&) = delete;
    TSecretText& operator=(const TSecretText&) = delete;
    ~TSecretText();

    // Adds one byte; a full buffer moves to a larger one and the old one is wiped.
    void Append(char ch);
    // Room for `capacity` bytes in a buffer of its own, never inside the object, so the bytes
    // stay where they are (and can be locked there) whatever becomes of the object.
    void Reserve(std::size_t capacity);
    void PopBack();
    void Clear();

    std::string_view View() const { return Text_; }
    std::size_t Size() const { return Text_.size(); }
    bool Empty() const { return Text_.empty(); }
    char Back() const { return Text_.back(); }
    // Compares in constant time for texts of the same length.
    bool Equals(const TSecretText& other) const { return Equals(other.View()); }
    bool Equals(std::string_view other) const;

private:
    std::string Text_;
};
