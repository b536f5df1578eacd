// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Generator page: the mode, the list switch and size, the control group of each mode, and
// Generate on the button bar. It reads the chosen mode's settings into a generation request,
// makes single results and lists from it, and derives the file mode's password itself; its
// results go to the result strip.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include <optional>
#include <string>

#include "core/text_tables.h"
#include "generate/generation.h"
#include "gui/widgets/widgets.h"

class TButtonBar;
class TLongJob;
class TResultStrip;
struct Services;
struct TRunState;

// What the Generator page asks of the window around it.
class TGeneratorHost {
public:
    // The taller layout, with room for a list, or the single-result layout.
    virtual void SetListLayout(bool list) = 0;
    // The page's busy state while a list is made or a file password derived.
    virtual void SetGeneratorBusy(bool busy) = 0;
    // Exit becomes Cancel while a list is made, and Exit again after it.
    virtual void ShowListCancel(bool running) = 0;

protected:
    ~TGeneratorHost() = default;
};

class TGeneratorPage : public QWidget {
    Q_OBJECT

public:
    TGeneratorPage(Services& services, TRunState& state, THandlerRunner runHandler,
                   TResultStrip& strip, TGeneratorHost& host);

    // Places Generate on the window's button bar.
    void PlaceCommands(TButtonBar& bar);
    // Generate shows with the page, in the modes that make their result with it.
    void ShowCommands(bool shown);
    // Generate, as its button does: one result into the box, or a list.
    void Generate() { Button1Click(); }
    // Asks whether to stop the list being made; a yes stops it at its next item.
    void AskToStopList();
    // A password for a new record: the file mode's is the one the box holds (or its prompt),
    // the other modes make one. Nothing when the mode gives none.
    std::optional<QString> NewRecordPassword();

    // The generation request of the chosen mode, as the controls hold it now.
    TGenerationRequest Request() const;
    TGeneratorMode Mode() const { return static_cast<TGeneratorMode>(cb_Mode->currentIndex()); }
    // Whether Generate makes a list: the list switch is on, or the mode allows no single result.
    bool MakesList() const { return CheckBox10->isChecked() || !OwnEnabled(CheckBox10); }
    // Whether the page wants the taller list layout.
    bool ShowsList() const { return CheckBox10->isChecked() && OwnEnabled(CheckBox10); }
    int ListSize() const { return SpinEdit4->value(); }
    // A file dropped on the window while this page is in front: the file mode, and the file's
    // password in the result box. Let go while a list or another file's password is made.
    void TakeDroppedFile(const std::string& path);
    // The first word list and the first mode, as the window starts.
    void SelectFirstItems();
    // Closes the gaps the Cyrillic options leave on a system without Cyrillic.
    void TrimForNonCyrillicSystem();
    void WriteCaptions(const TCaptionTexts& captions);

private:
    void Button1Click();
    // What one result of the request puts in a box: the result, the message of a stop, an empty
    // text after the empty-pool warning; nothing when the box keeps its text.
    std::optional<QString> SingleResult(const TGenerationRequest& request);
    // A list run: items one after another, events let through once per time slice.
    void RunList(const TGenerationRequest& request);
    void RestoreAfterList(TLongJob& job);
    void cb_ModeSelect();
    void CheckBox10Click();
    void CheckBox9Click();
    void CheckBox7Click();
    void Edit8Change();
    void Edit1Click();
    // Derives the password of a file into the result box; a file that cannot be read throws.
    std::string DeriveFilePassword(const std::string& path);
    // The chosen file's password into the result box, or the prompts back and the access error.
    void ShowFilePassword(const std::string& path);
    // Shows the control group of a mode and hides the others.
    void ShowModeGroup(TGeneratorMode mode);

    QLabel* Label14 = nullptr;             // "Template"
    QComboBox* cb_Mode = nullptr;          // the eight modes
    QCheckBox* CheckBox10 = nullptr;       // "List": make a list
    QSpinBox* SpinEdit4 = nullptr;         // the list's size
    QGroupBox* GroupBox1 = nullptr;        // symbols (modes 0 and 4)
    QCheckBox* CheckBox3 = nullptr;        // Latin capitals set
    QCheckBox* CheckBox2 = nullptr;        // Latin small letters set
    QCheckBox* CheckBox5 = nullptr;        // Cyrillic capitals set
    QCheckBox* CheckBox6 = nullptr;        // Cyrillic small letters set
    QCheckBox* CheckBox4 = nullptr;        // digits set
    QCheckBox* CheckBox1 = nullptr;        // punctuation set
    QCheckBox* CheckBox7 = nullptr;        // "Other:": the user's own characters
    QLineEdit* Edit2 = nullptr;            // the user's own characters
    QCheckBox* CheckBox8 = nullptr;        // leave out look-alike characters
    QLabel* Label1 = nullptr;              // "Length:"
    QSpinBox* SpinEdit1 = nullptr;         // the password's length
    QGroupBox* GroupBox2 = nullptr;        // logins (mode 1)
    QLabel* Label28 = nullptr;             // help on logins
    QRadioButton* RadioButton1 = nullptr;  // Latin logins
    QRadioButton* RadioButton2 = nullptr;  // Cyrillic logins
    QCheckBox* CheckBox9 = nullptr;        // add a number
    QSpinBox* SpinEdit3 = nullptr;         // the number's largest value
    QLabel* Label17 = nullptr;             // help on memorable passwords (mode 2)
    QLabel* Label18 = nullptr;             // "Words:"
    QComboBox* ComboBox1 = nullptr;        // the word list, editable
    QLabel* Label19 = nullptr;             // "Length:", in words
    QSpinBox* SpinEdit2 = nullptr;         // how many words
    QCheckBox* CheckBox11 = nullptr;       // mirror the words
    QLabel* Label16 = nullptr;             // help on passwords from files (mode 3)
    QLabel* Label15 = nullptr;             // "File:"
    TClickEdit* Edit1 = nullptr;           // the chosen file; a click opens the dialog
    QLabel* Label36 = nullptr;             // help on serial numbers (mode 5)
    QLabel* Label37 = nullptr;             // "Mask:"
    QLineEdit* Edit12 = nullptr;           // the serial mask
    QLabel* Label25 = nullptr;             // help on inversion (mode 6)
    QLabel* Label26 = nullptr;             // "Word:"
    QLineEdit* Edit8 = nullptr;            // the text to invert
    QLabel* Label20 = nullptr;             // help on own masks (mode 7)
    QLabel* Label21 = nullptr;             // "Mask:"
    QLineEdit* Edit4 = nullptr;            // the own mask
    TButton* Button1 = nullptr;            // "Generate!", on the window's button bar

    Services& Services_;
    TRunState& State_;
    THandlerRunner RunHandler_;
    TResultStrip& Strip_;
    TGeneratorHost& Host_;
    std::string OpenDlgFilter_;  // the open dialog's file types, code page 1251
    bool Deriving_ = false;      // a file's password is being made
};
