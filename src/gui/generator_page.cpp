// The Generator page: its controls and its handlers.

#include <QApplication>

#include "core/errors.h"
#include "generate/generation.h"
#include "gui/block_bar.h"
#include "gui/image_list.h"
#include "gui/long_job.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"

namespace {

// Help texts wrap inside their place, from the top.
void MakeHelpText(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

// The groups of all the modes are built over the same area of the page, and the ShowModeGroup call
// at the end leaves one of them visible. Most controls get no text here, because WriteCaptions
// fills it in later.
void TMainForm::BuildGeneratorPage() {
    QWidget* page = TabSheet1;
    PLACE(Label14, QLabel, page, 8, 9, 60, 16);
    PLACE(cb_Mode, QComboBox, page, 70, 6, 214, 22);
    // The empty items hold the places that WriteCaptions names later. An item's index is also the
    // mode's number, so their count and order must match TGeneratorMode and the table in
    // ShowModeGroup.
    for (int item = 0; item < 8; ++item) {
        cb_Mode->addItem(QString());
    }
    PLACE(CheckBox10, QCheckBox, page, 296, 8, 72, 18);
    PLACE(SpinEdit4, QSpinBox, page, 370, 6, 68, 22);
    // The range has to come before the value: a spin box starts with 0 to 99 and would cut a
    // larger value down to 99.
    SpinEdit4->setRange(ListSizes.Min, ListSizes.Max);
    SpinEdit4->setValue(DefaultListSize);
    SpinEdit4->setSingleStep(ListSizeStep);
    SpinEdit4->setEnabled(false);

    // Symbols group (modes 0 and 4).
    PLACE(GroupBox1, QGroupBox, page, 4, 32, 437, 106);
    PLACE(CheckBox3, QCheckBox, GroupBox1, 8, 18, 72, 18);
    PLACE(CheckBox2, QCheckBox, GroupBox1, 86, 18, 72, 18);
    PLACE(CheckBox5, QCheckBox, GroupBox1, 164, 18, 72, 18);
    PLACE(CheckBox6, QCheckBox, GroupBox1, 242, 18, 72, 18);
    PLACE(CheckBox4, QCheckBox, GroupBox1, 320, 18, 72, 18);
    PLACE(CheckBox1, QCheckBox, GroupBox1, 8, 40, 160, 18);
    PLACE(Label1, QLabel, GroupBox1, 286, 42, 72, 16);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PLACE(SpinEdit1, QSpinBox, GroupBox1, 362, 38, 66, 22);
    PLACE(CheckBox7, QCheckBox, GroupBox1, 8, 62, 82, 18);
    PLACE(Edit2, QLineEdit, GroupBox1, 92, 60, 336, 22);
    PLACE(CheckBox8, QCheckBox, GroupBox1, 8, 84, 420, 18);
    // The character ranges read the same in either language, so they are set once here and have no
    // entry in the caption table.
    CheckBox3->setText(QStringLiteral("A .. Z"));
    CheckBox2->setText(QStringLiteral("a .. z"));
    CheckBox5->setText(QStringLiteral("А .. Я"));
    CheckBox6->setText(QStringLiteral("а .. я"));
    CheckBox4->setText(QStringLiteral("0 .. 9"));
    // The doubled "&" shows as a single one; a lone "&" would turn the next character into a
    // shortcut.
    CheckBox1->setText(QStringLiteral("!@#$%^&&*()_+|\\..."));
    // The starting states come from the settings type's own defaults, so changing a default there
    // changes the window with it. The login and memorable groups below do the same.
    const TRandomPasswordSettings defaults;
    CheckBox4->setChecked(defaults.Digits);
    CheckBox2->setChecked(defaults.LowerLatin);
    CheckBox3->setChecked(defaults.UpperLatin);
    CheckBox1->setChecked(defaults.Symbols);
    CheckBox5->setChecked(defaults.UpperCyrillic);
    CheckBox6->setChecked(defaults.LowerCyrillic);
    CheckBox7->setChecked(defaults.Other);
    CheckBox8->setChecked(defaults.ExcludeLookAlike);
    Edit2->setEnabled(false);
    SpinEdit1->setRange(NormalPasswordLengths.Min, NormalPasswordLengths.Max);
    SpinEdit1->setValue(defaults.Length);
    Handle(CheckBox7, &QCheckBox::clicked, &TMainForm::CheckBox7Click);

    // Login group (mode 1).
    PLACE(GroupBox2, QGroupBox, page, 4, 32, 437, 106);
    PLACE(Label28, QLabel, GroupBox2, 8, 20, 420, 30);
    MakeHelpText(Label28);
    PLACE(RadioButton1, QRadioButton, GroupBox2, 8, 60, 90, 18);
    PLACE(RadioButton2, QRadioButton, GroupBox2, 100, 60, 110, 18);
    PLACE(CheckBox9, QCheckBox, GroupBox2, 220, 60, 110, 18);
    PLACE(SpinEdit3, QSpinBox, GroupBox2, 334, 58, 80, 22);
    const TLoginSettings loginDefaults;
    RadioButton1->setChecked(loginDefaults.Latin);
    // The second button takes the opposite of the first, so exactly one is on and
    // GenerationRequest needs to read only RadioButton1.
    RadioButton2->setChecked(!loginDefaults.Latin);
    CheckBox9->setChecked(loginDefaults.Number);
    SpinEdit3->setRange(LoginNumberLimits.Min, LoginNumberLimits.Max);
    SpinEdit3->setValue(loginDefaults.NumberMax);
    GroupBox2->hide();

    // Memorable group (mode 2).
    PLACE(Label17, QLabel, page, 8, 34, 429, 30);
    MakeHelpText(Label17);
    PLACE(Label18, QLabel, page, 8, 70, 50, 16);
    PLACE(ComboBox1, QComboBox, page, 60, 66, 377, 22);
    // Being editable lets users type their own words over a preset, and it is also what gives the
    // box a line edit; without it lineEdit() below would return null.
    ComboBox1->setEditable(true);
    for (const std::string& words : PresetWordLists()) {
        ComboBox1->addItem(ToQString(words));
    }
    // Show the beginning of the words, not their end.
    connect(ComboBox1, &QComboBox::currentIndexChanged, ComboBox1,
            [this] { ComboBox1->lineEdit()->setCursorPosition(0); });
    // The first preset was selected while the items were added, before the connection above
    // existed, so its cursor is put at the start by hand.
    ComboBox1->lineEdit()->setCursorPosition(0);
    PLACE(Label19, QLabel, page, 8, 96, 50, 16);
    PLACE(SpinEdit2, QSpinBox, page, 60, 92, 60, 22);
    const TMemorableSettings memorableDefaults;
    SpinEdit2->setRange(WordCounts.Min, WordCounts.Max);
    SpinEdit2->setValue(memorableDefaults.WordCount);
    PLACE(CheckBox11, QCheckBox, page, 8, 118, 429, 18);
    CheckBox11->setChecked(memorableDefaults.Mirror);

    // File group (mode 3).
    PLACE(Label16, QLabel, page, 8, 34, 429, 72);
    MakeHelpText(Label16);
    PLACE(Label15, QLabel, page, 8, 114, 50, 16);
    PLACE(Edit1, TClickEdit, page, 60, 110, 377, 22);

    // Serial group (mode 5).
    PLACE(Label36, QLabel, page, 8, 34, 429, 30);
    MakeHelpText(Label36);
    PLACE(Label37, QLabel, page, 8, 72, 50, 16);
    PLACE(Edit12, QLineEdit, page, 60, 68, 377, 22);
    Edit12->setMaxLength(MaskMaxLength);
    Edit12->setText(ToQString(DefaultSerialMask));

    // Inversion group (mode 6).
    PLACE(Label25, QLabel, page, 8, 34, 429, 44);
    MakeHelpText(Label25);
    PLACE(Label26, QLabel, page, 8, 88, 50, 16);
    PLACE(Edit8, QLineEdit, page, 60, 84, 377, 22);
    Edit8->setMaxLength(InversionTextMaxLength);

    // Own-mask group (mode 7).
    PLACE(Label20, QLabel, page, 8, 34, 429, 60);
    MakeHelpText(Label20);
    PLACE(Label21, QLabel, page, 8, 104, 50, 16);
    PLACE(Edit4, QLineEdit, page, 60, 100, 377, 22);
    Edit4->setMaxLength(MaskMaxLength);
    Edit4->setText(ToQString(DefaultOwnMask));

    ShowModeGroup(0);
}

// The mode is used as an index without a check, so it must be 0 to 7. Labels belong to the rows as
// well as fields; a control left out of its row would stay on screen in other modes.
void TMainForm::ShowModeGroup(int mode) {
    const std::initializer_list<QWidget*> groups[] = {
        {GroupBox1},
        {GroupBox2},
        {Label17, Label18, ComboBox1, Label19, SpinEdit2, CheckBox11},
        {Label16, Label15, Edit1},
        {GroupBox1},
        {Label36, Label37, Edit12},
        {Label25, Label26, Edit8},
        {Label20, Label21, Edit4},
    };
    // Everything is hidden before anything is shown because GroupBox1 stands in two rows, 0 and 4.
    // Showing mode 4 first and hiding the other rows afterwards would take it away again.
    for (int m = 0; m < 8; ++m) {
        for (QWidget* w : groups[m]) {
            w->hide();
        }
    }
    for (QWidget* w : groups[mode]) {
        w->show();
    }
}

void TMainForm::ConnectGeneratorHandlers() {
    Handle(Button1, &QPushButton::clicked, &TMainForm::Button1Click);
    // Only the user's choice of an item runs the mode change; code that sets the index calls
    // the handler itself when it wants it.
    Handle(cb_Mode, &QComboBox::activated, &TMainForm::cb_ModeSelect);
    Handle(CheckBox10, &QCheckBox::clicked, &TMainForm::CheckBox10Click);
    Handle(CheckBox9, &QCheckBox::clicked, &TMainForm::CheckBox9Click);
    // Unlike the signals above, textChanged also fires when code sets the text, so writing a new
    // caption into Edit8 runs the inversion too.
    Handle(Edit8, &QLineEdit::textChanged, &TMainForm::Edit8Change);
    Handle(Edit1, &TClickEdit::clicked, &TMainForm::Edit1Click);
}

// Fields that belong to other modes keep their defaults in the result. A character that cannot be
// converted throws from here, so callers should ask for the request before they change anything on
// screen.
TGenerationRequest TMainForm::GenerationRequest() const {
    // Only the controls of the chosen mode are read: a character the code page cannot hold in
    // another mode's box must not stop this one.
    TGenerationRequest request;
    request.Mode = static_cast<TGeneratorMode>(cb_Mode->currentIndex());
    switch (request.Mode) {
        case ModeNormal:
        case ModeWifi: {
            TRandomPasswordSettings& s = request.Random;
            s.Digits = CheckBox4->isChecked();
            s.LowerLatin = CheckBox2->isChecked();
            s.UpperLatin = CheckBox3->isChecked();
            s.Symbols = CheckBox1->isChecked();
            s.UpperCyrillic = CheckBox5->isChecked();
            s.LowerCyrillic = CheckBox6->isChecked();
            s.Other = CheckBox7->isChecked();
            // Edit2 is converted only while its check box is on, so a character left in the
            // switched-off field cannot make the request fail.
            s.OtherText = s.Other ? FromQStringOrThrow(Edit2->text()) : std::string();
            s.ExcludeLookAlike = CheckBox8->isChecked();
            s.Length = SpinEdit1->value();
            break;
        }
        case ModeLogins:
            request.Login = {RadioButton1->isChecked(), CheckBox9->isChecked(), SpinEdit3->value()};
            break;
        // The own-mask mode shares the words, count and mirror setting of the memorable mode,
        // though those controls are hidden then. Words edited in mode 2 therefore carry over to
        // mode 7.
        case ModeMemorable:
        case ModeOwnMask:
            request.Memorable = {FromQStringOrThrow(ComboBox1->currentText()), SpinEdit2->value(),
                                 CheckBox11->isChecked()};
            if (request.Mode == ModeOwnMask) {
                request.OwnMask = FromQStringOrThrow(Edit4->text());
            }
            break;
        case ModeSerial:
            request.SerialMask = FromQStringOrThrow(Edit12->text());
            break;
        case ModeInversion:
            request.InversionText = FromQStringOrThrow(Edit8->text());
            break;
        // There is nothing to collect: the file password is made in Edit1Click as soon as a file
        // is chosen.
        case ModeFile:
            break;
    }
    return request;
}

// The password box is left to the caller: Button1Click empties it, while RunList keeps the lines
// already made.
void TMainForm::WarnEmptyPool() {
    SetLabel3Colour(QColor(224, 46, 1));
    Label3->setText(MessageText(TMessageId::PasswordTooShort));
    Services_.Dialog->Warn(Message(TMessageId::SelectCharacters),
                           Message(TMessageId::PasswordGenerator));
}

void TMainForm::Button1Click() {
    // A list already running keeps its own pace; another Generate waits for it to end.
    if (State_.ListJobActive) {
        return;
    }
    // The request is built before the display is touched, so if it throws, the last password is
    // still in the box.
    const TGenerationRequest request = GenerationRequest();
    // Inversion always takes the single path. Edit8Change calls in here at each change of the
    // text, and CheckBox10 may still be ticked from an earlier mode; without the first test,
    // typing would start lists.
    if (request.Mode != ModeInversion && (CheckBox10->isChecked() || !OwnEnabled(CheckBox10))) {
        RunList(request);
        return;
    }
    const TGenerationOutcome outcome = GenerateOne(request);
    switch (outcome.Stop) {
        case TGenerationStop::None:
            GeneredPassText->SetText(ToQString(outcome.Text));
            break;
        case TGenerationStop::EmptyPool:
            WarnEmptyPool();
            GeneredPassText->SetText(QString());
            break;
        case TGenerationStop::NoMemorableResult:
            // The box keeps what it holds.
            break;
        // The optional is dereferenced unchecked, so each stop reason that reaches this branch
        // must have a message in StopMessage. A new reason without one needs a case of its own
        // above.
        default:
            GeneredPassText->SetText(MessageText(*StopMessage(outcome.Stop)));
            break;
    }
}

void TMainForm::SetGeneratorBusy(bool busy) {
    // Turning off the whole page keeps the mode and settings fixed while a job lets events
    // through. The list and the file job both use this method as their busy callback.
    TabSheet1->setEnabled(!busy);
    if (busy) {
        tmr_Animate->start();
    } else {
        tmr_Animate->stop();
    }
    // Label2 moves 20 pixels to the right to make room for the animation and returns when the job
    // ends.
    Label2->move(busy ? 28 : 8, Label2->y());
    img_Anim->setVisible(busy);
}

void TMainForm::FlushListLines() {
    // The test is on the count and not on the text: a single item with an empty result leaves
    // PendingLines_ empty, yet it still owes the box a line.
    if (PendingCount_ == 0) {
        return;
    }
    // One insertion for the whole batch: one change for the rating, one layout for the box.
    QTextCursor cursor(GeneredPassText->document());
    cursor.movePosition(QTextCursor::End);
    // Pending lines carry no break at the front, so one is added when the box already has lines. A
    // first batch "a\nb" goes in as it is and makes ListLines_ 2; a following "c" goes in as "\nc"
    // and makes it 3.
    cursor.insertText(ListLines_ > 0 ? QLatin1Char('\n') + PendingLines_ : PendingLines_);
    ListLines_ += PendingCount_;
    PendingLines_.clear();
    PendingCount_ = 0;
}

// Results collect in PendingLines_ and reach the box in batches through FlushListLines, at the
// job's steps and at the end. The request is fixed at the start, so all items use the same
// settings.
void TMainForm::RunList(const TGenerationRequest& request) {
    QApplication::processEvents();
    Services_.Taskbar->SetState(TaskbarProgress::Normal);
    GeneredPassText->SetText(QString());
    TLongJob job(
        Services_, [this](bool busy) { SetGeneratorBusy(busy); }, &State_.CancelRequested);
    job.Start();
    // The job's steps let events through, so Button1Click can be entered while the loop is
    // running; this flag makes it return at once.
    State_.ListJobActive = true;
    StrengthBar->setMaximum(SpinEdit4->value());
    // For the length of the list the exit button serves as Cancel; RestoreAfterList gives it back
    // its text and picture.
    rkGlassButton5->setText(MessageText(TMessageId::Cancel));
    rkGlassButton5->SetImageIndex(Images::Cancel);
    ApplyListLook(*StrengthBar);
    // Leftovers and the old line count must go before the loop, or the first batch would start
    // with a stray line break or old lines.
    PendingLines_.clear();
    PendingCount_ = 0;
    ListLines_ = 0;
    const int total = SpinEdit4->value();
    // This stands outside the loop because the callback below holds it by reference and reports
    // the item reached, which is 0 at the first step.
    int item = 0;
    // The box, the bar and the taskbar catch up whenever events go through; made once, so no
    // step pays for wrapping it.
    const std::function<void()> show = [this, &item, total] {
        FlushListLines();
        StrengthBar->setPosition(item);
        Services_.Taskbar->SetValue(static_cast<std::uint64_t>(std::max(item, 0)),
                                    static_cast<std::uint64_t>(std::max(total, 0)));
    };

    // Whatever happens inside, the window comes back from the busy state.
    try {
        for (int i = 1; i <= total; ++i) {
            // The step comes before the item is made, so a cancel ends the list without generating
            // another one, and the lines finished so far stay.
            if (job.Step(false, show)) {
                State_.CancelRequested = false;
                break;
            }
            item = i;
            StrengthBar->setPosition(i);
            const TGenerationOutcome outcome = GenerateOne(request);
            if (outcome.Stop == TGenerationStop::EmptyPool) {
                // One warning for the whole list, not one per item.
                FlushListLines();
                WarnEmptyPool();
                break;
            }
            // An item that ends with a message adds no line: the message replaces the box's text,
            // and ListGoesOnAfter decides whether the next item is still tried.
            if (const std::optional<TMessageId> message = StopMessage(outcome.Stop)) {
                GeneredPassText->SetText(MessageText(*message));
                if (!ListGoesOnAfter(outcome.Stop)) {
                    break;
                }
                continue;
            }
            // An item with no result is an empty line, so the list keeps its length.
            if (PendingCount_ > 0) {
                // This only separates lines within a batch; the break before a batch's first line
                // is added by FlushListLines.
                PendingLines_ += QLatin1Char('\n');
            }
            PendingLines_ += ToQString(outcome.Text);
            ++PendingCount_;
        }
        // The closing step is reached after a break as well, so a cancelled list also brings the
        // box, bar and taskbar up to the last item.
        job.Step(true, show);
    } catch (...) {
        // The same clean-up runs before the exception is passed on, so the flag, the button and
        // the page are restored by the time an outer handler sees it.
        RestoreAfterList(job);
        throw;
    }
    RestoreAfterList(job);
}

void TMainForm::RestoreAfterList(TLongJob& job) {
    // Lines still pending after an exception are put in the box first, so finished items are not
    // lost.
    FlushListLines();
    // A cancel pressed after the last item has no loop left to take it; if it stayed set, it could
    // stop the next list.
    State_.CancelRequested = false;
    Services_.Taskbar->SetState(TaskbarProgress::NoProgress);
    rkGlassButton5->setText(MessageText(TMessageId::Exit));
    rkGlassButton5->SetImageIndex(Images::Exit);
    ApplyStrengthLook(*StrengthBar);
    job.Finish();
    State_.ListJobActive = false;
    // The rating is refreshed by hand once the list flag is down and the bar has its strength look
    // again.
    GeneredPassTextChange();
}

void TMainForm::cb_ModeSelect() {
    const int mode = cb_Mode->currentIndex();
    // Modes without a length of their own leave SpinEdit1 as it was. Modes 0 and 4 show the same
    // spin box, so its range has to be set anew when switching between them.
    if (const std::optional<TModeLength> length = ModeLength(mode)) {
        // The range comes first, so the value always fits it.
        SpinEdit1->setRange(length->Range.Min, length->Range.Max);
        SpinEdit1->setValue(length->Value);
    }
    ShowModeGroup(mode);
    if (ModeMakesLists(mode)) {
        Button1->show();
        CheckBox10->setEnabled(true);
        // The box is emptied before CheckBox10Click because that handler generates when it finds
        // the list prompt there. Left in place, the prompt would cause one password there and a
        // second one below.
        GeneredPassText->SetText(QString());
        // The clicked signal comes only from the user, so the handler is called directly to bring
        // SpinEdit4 and the window height in line with the check box.
        CheckBox10Click();
        if (CheckBox10->isChecked()) {
            GeneredPassText->SetText(MessageText(TMessageId::ClickGenerateForList));
        } else {
            Button1Click();
        }
        return;
    }
    // Modes that make no lists need no Generate button: the inversion follows the typing and the
    // file password follows the choice of a file.
    Button1->hide();
    SetClientHeight(SingleLayoutHeight);
    // Only the enabled state changes. The tick stays, so going back to a list mode brings the list
    // layout back.
    CheckBox10->setEnabled(false);
    SpinEdit4->setEnabled(false);
    if (mode == ModeFile) {
        // The last file password is kept apart from the box, so it is still there after a visit to
        // another mode. It is empty before the first file and after one that could not be read.
        GeneredPassText->SetText(State_.LastFilePassword.empty()
                                     ? MessageText(TMessageId::SelectFileForPassword)
                                     : ToQString(State_.LastFilePassword));
    } else {
        Button1Click();
    }
}

void TMainForm::CheckBox10Click() {
    SpinEdit4->setEnabled(CheckBox10->isChecked());
    if (CheckBox10->isChecked()) {
        if (ModeMakesLists(cb_Mode->currentIndex())) {
            GeneredPassText->SetText(MessageText(TMessageId::ClickGenerateForList));
        }
        SetClientHeight(ListLayoutHeight);
        return;
    }
    SetClientHeight(SingleLayoutHeight);
    // Only the prompt is replaced by a fresh password; a finished list or an earlier result stays
    // in the box when the list option is turned off.
    if (GeneredPassText->Text() == MessageText(TMessageId::ClickGenerateForList)) {
        Button1Click();
    }
}

void TMainForm::CheckBox9Click() {
    SpinEdit3->setEnabled(CheckBox9->isChecked());
}

void TMainForm::Edit8Change() {
    Button1Click();
}

void TMainForm::CheckBox7Click() {
    // The text in Edit2 survives being switched off; GenerationRequest passes an empty OtherText
    // until the box is ticked again.
    Edit2->setEnabled(CheckBox7->isChecked());
}
