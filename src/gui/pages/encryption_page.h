// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Encryption page: the file, the password and the speed of the job, and the Encrypt and
// Decrypt commands of the button bar, which run the file cipher over the chosen file.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "core/text_tables.h"
#include "crypto/file_request.h"
#include "gui/pages/file_progress_view.h"
#include "gui/widgets/widgets.h"

class TButtonBar;
class TClipboard;
class TLongJob;
struct Services;
struct TRunState;

class TEncryptionPage : public QWidget {
    Q_OBJECT

public:
    // `clipboard` takes the password box's copies.
    TEncryptionPage(Services& services, TRunState& state, THandlerRunner runHandler,
                    TClipboard& clipboard);

    // Puts Encrypt and Decrypt on the window's button bar, in their place among its buttons,
    // and names where a job shows its progress.
    void PlaceCommands(TButtonBar& bar, TFileProgressView& progress);
    // Shows or hides Encrypt and Decrypt on the button bar.
    void ShowCommands(bool shown);
    // Whether the running or last file job encrypts (else it decrypts).
    bool Encrypting() const { return Direction_ == TFileDirection::Encrypt; }
    // Whether it is a Strong job, which never changes the file until it has the whole result.
    bool StrongJob() const { return Mode_ == TFileMode::Strong; }
    // The file the next job works on, as the open dialog or a drop names it.
    void ChooseFile(const std::string& path);
    // Takes the key from the result strip when the user has typed none.
    void OfferKey(const QString& key);
    void WriteCaptions(const TCaptionTexts& captions);

private:
    void FileEditClick();
    // The click handler of Encrypt (tag 1) and Decrypt (tag 2).
    void Button4Click(QObject* sender);
    // One run of the request with the page busy and its progress shown.
    TFileOutcome RunRequest(TFileRequest& request);
    void FileJobProgress(TLongJob& job, std::uint64_t done, std::uint64_t total);

    QLabel* FileLbl = nullptr;             // "Source file:"
    TClickEdit* FileEdit = nullptr;        // the chosen file's name; a click opens the dialog
    QLabel* KeyLbl = nullptr;              // "Password:"
    QLineEdit* KeyEdit = nullptr;          // the password the key is made from, hidden
    QAction* KeyEditReveal = nullptr;      // shows KeyEdit's text while it is down
    QLabel* TypeLbl = nullptr;             // "Type:"
    QRadioButton* FastOption = nullptr;    // "Quickly"
    QRadioButton* SecureOption = nullptr;  // "Securely", chosen at the start
    QRadioButton* StrongOption = nullptr;  // "Strong (recommended)": Argon2id and XChaCha20
    QLabel* InfoLbl = nullptr;             // advice to copy the file first
    TButton* Button4 = nullptr;            // Encrypt, on the button bar
    TButton* Button3 = nullptr;            // Decrypt, on the button bar

    Services& Services_;
    TRunState& State_;
    THandlerRunner RunHandler_;
    TFileProgressView* Progress_ = nullptr;
    TFileDirection Direction_ = TFileDirection::Encrypt;  // of the running or last job
    TFileMode Mode_ = TFileMode::Strong;                  // of the running or last job
    std::string SourceFile_;                              // the file as the system spells its path
    std::string OpenDlgFilter_;  // the open dialog's file types, code page 1251
};
