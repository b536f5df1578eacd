// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/generator_page.h"

#include <QApplication>
#include <QFileInfo>

#include "core/errors.h"
#include "core/scope_exit.h"
#include "generate/entropy.h"
#include "generate/file_password.h"
#include "gui/pages/result_strip.h"
#include "gui/services/long_job.h"
#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "gui/services/taskbar_progress.h"
#include "gui/shell/run_state.h"
#include "gui/widgets/button_bar.h"
#include "gui/widgets/image_list.h"

namespace {

// Help texts wrap inside their place, from the top.
void MakeHelpText(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The file's name without its folder, as the field and the messages show it.
QString BareName(const std::string& path) {
    // The path holds the file name as the system spells it, so decodeName turns it into text
    // rather than a code page conversion. fileName() then keeps what follows the last separator:
    // "dir/a.txt" gives "a.txt".
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

}  // namespace

// Builds the controls of all modes at once. The groups share the area under the mode box, and
// ShowModeGroup picks the one on view. The handlers are attached last, so filling in the controls
// sets nothing off. Generate is missing here: PlaceCommands adds it later.
TGeneratorPage::TGeneratorPage(Services& services, TRunState& state, THandlerRunner runHandler,
                               TResultStrip& strip, TGeneratorHost& host)
    : Services_(services),
      State_(state),
      RunHandler_(std::move(runHandler)),
      Strip_(strip),
      Host_(host) {
    setObjectName(QStringLiteral("TabSheet1"));
    QWidget* page = this;
    PLACE(Label14, QLabel, page, 8, 9, 60, 16);
    PLACE(cb_Mode, QComboBox, page, 70, 6, 214, 22);
    // The items get their icons now and an empty name; WriteCaptions fills the names in by index,
    // so the items must exist before it runs.
    for (int mode = 0; mode < ModeCount; ++mode) {
        cb_Mode->addItem(ImageListIcon(ModeImage(mode)), QString());
    }
    PLACE(CheckBox10, QCheckBox, page, 296, 8, 72, 18);
    PLACE(SpinEdit4, QSpinBox, page, 370, 6, 68, 22);
    // The range goes before the value here and for the other number boxes: a spin box clamps the
    // value to the range it has at that moment, which is 0 to 99 until set.
    SpinEdit4->setRange(ListSizes.Min, ListSizes.Max);
    SpinEdit4->setValue(DefaultListSize);
    SpinEdit4->setSingleStep(ListSizeStep);
    // Stays off until CheckBox10 asks for a list; CheckBox10Click keeps the two in step.
    SpinEdit4->setEnabled(false);

    // Symbols group (modes 0 and 4).
    PLACE(GroupBox1, QGroupBox, page, 4, 32, 437, 106);
    // The positions of the controls in a group box count from the corner of the box, not of the
    // page.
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
    CheckBox3->setText(QStringLiteral("A .. Z"));
    CheckBox2->setText(QStringLiteral("a .. z"));
    CheckBox5->setText(QStringLiteral("А .. Я"));
    CheckBox6->setText(QStringLiteral("а .. я"));
    CheckBox4->setText(QStringLiteral("0 .. 9"));
    // Qt takes a single ampersand in a check box for a shortcut mark, so it is doubled here to
    // show as one.
    CheckBox1->setText(QStringLiteral("!@#$%^&&*()_+|\\..."));
    // The starting state is read from a freshly made settings struct, so the page and the
    // generator cannot drift apart on the defaults.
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
    RadioButton2->setChecked(!loginDefaults.Latin);
    CheckBox9->setChecked(loginDefaults.Number);
    SpinEdit3->setRange(LoginNumberLimits.Min, LoginNumberLimits.Max);
    SpinEdit3->setValue(loginDefaults.NumberMax);
    // It lies at exactly the same place as GroupBox1, so only one of the two can be on view.
    GroupBox2->hide();

    // Memorable group (mode 2).
    PLACE(Label17, QLabel, page, 8, 34, 429, 30);
    MakeHelpText(Label17);
    PLACE(Label18, QLabel, page, 8, 70, 50, 16);
    PLACE(ComboBox1, QComboBox, page, 60, 66, 377, 22);
    // An editable box lets the user type other words than the presets. It must come before the
    // uses of lineEdit() below, which is null while the box is not editable.
    ComboBox1->setEditable(true);
    for (const std::string& words : PresetWordLists()) {
        ComboBox1->addItem(ToQString(words));
    }
    // Show the beginning of the words, not their end.
    connect(ComboBox1, &QComboBox::currentIndexChanged, ComboBox1,
            [this] { ComboBox1->lineEdit()->setCursorPosition(0); });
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
    // The limit holds for text set by code too: a line edit cuts a longer text to its maximum
    // length.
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

    // Needs the controls of every group to exist, since it hides them all before it shows one.
    ShowModeGroup(ModeNormal);
    // The built-in texts, written before any handler is attached, so writing them starts none.
    WriteCaptions(CaptionTexts(TLanguage::Russian));

    // Connects a signal to a method of the page with RunHandler_ in between, so that the page's
    // handlers all start in the same way.
    const auto handle = [this](auto* sender, auto signal, void (TGeneratorPage::*handler)()) {
        ConnectHandler(sender, signal, this, RunHandler_, handler);
    };
    handle(CheckBox7, &QCheckBox::clicked, &TGeneratorPage::CheckBox7Click);
    // Only the user's choice of an item runs the mode change; code that sets the index calls
    // the handler itself when it wants it.
    handle(cb_Mode, &QComboBox::activated, &TGeneratorPage::cb_ModeSelect);
    handle(CheckBox10, &QCheckBox::clicked, &TGeneratorPage::CheckBox10Click);
    handle(CheckBox9, &QCheckBox::clicked, &TGeneratorPage::CheckBox9Click);
    // textChanged, unlike textEdited, fires for a text set by code as well as for typing.
    handle(Edit8, &QLineEdit::textChanged, &TGeneratorPage::Edit8Change);
    handle(Edit1, &TClickEdit::clicked, &TGeneratorPage::Edit1Click);
}

// Must be called before ShowCommands or cb_ModeSelect, which use Button1 without checking it. The
// button has no caption until WriteCaptions runs again.
void TGeneratorPage::PlaceCommands(TButtonBar& bar) {
    BAR_BUTTON(Button1, bar, 162, 130);
    Button1->SetImageIndex(Images::Generate);
    ConnectHandler(Button1, &QPushButton::clicked, this, RunHandler_,
                   &TGeneratorPage::Button1Click);
}

void TGeneratorPage::ShowCommands(bool shown) {
    // The file and inversion modes make their result without the Generate button.
    Button1->setVisible(shown && ModeMakesLists(Mode()));
}

// The one way into generation for the Generate button, a mode change, the list switch and typing
// in the inversion box. It reads the controls once, then either runs a list or shows a single
// result.
void TGeneratorPage::Button1Click() {
    // A list already running keeps its own pace; another Generate waits for it to end.
    if (State_.ListJobActive) {
        return;
    }
    // This throws when a text has a character the code page cannot hold. Nothing has been changed
    // by then, so there is nothing to restore.
    const TGenerationRequest request = Request();
    // Inversion is tested by itself because cb_ModeSelect only disables CheckBox10 for it and
    // leaves the tick in place.
    if (request.Mode != ModeInversion && MakesList()) {
        RunList(request);
        return;
    }
    // No value means leave the strip as it is; an empty string is a result like any other and
    // replaces what is shown.
    if (const std::optional<QString> text = SingleResult(request)) {
        Strip_.ShowGenerated(*text, GeneratorEntropy(request));
    }
}

// Makes one result and turns the way it ended into what the strip should show: the text itself, an
// empty string after the warning about an empty pool, no value when the memorable mode found
// nothing, or the message for the stop in place of a password.
std::optional<QString> TGeneratorPage::SingleResult(const TGenerationRequest& request) {
    const TGenerationOutcome outcome = GenerateOne(request);
    switch (outcome.Stop) {
        case TGenerationStop::None:
            return ToQString(outcome.Text);
        case TGenerationStop::EmptyPool:
            Strip_.WarnEmptyPool();
            return QString();
        case TGenerationStop::NoMemorableResult:
            return std::nullopt;
        default:
            // Dereferenced unchecked: each stop not handled above must have a message. A new stop
            // without one needs its own case here.
            return MessageText(*StopMessage(outcome.Stop));
    }
}

// Makes a fresh password from the present settings and returns it without putting it in the strip.
std::optional<QString> TGeneratorPage::NewRecordPassword() {
    const TGenerationRequest request = Request();
    // In file mode the password comes from choosing a file, not from a request, so the strip's
    // present text is taken.
    if (request.Mode == ModeFile) {
        return Strip_.Text();
    }
    return SingleResult(request);
}

void TGeneratorPage::AskToStopList() {
    if (Services_.Dialog->Ask(Message(TMessageId::InterruptGeneration),
                              Message(TMessageId::InterruptGenerationTitle))) {
        // Only raises the flag. RunList passes the same flag to its job and leaves the loop
        // between two items, so an item being made is finished first.
        State_.CancelRequested = true;
    }
}

// Makes the whole list from one request and one size, both taken before the loop, so changing a
// control while it runs does not affect the remaining items. RestoreAfterList undoes the setup on
// each way out of the loop.
void TGeneratorPage::RunList(const TGenerationRequest& request) {
    QApplication::processEvents();
    Services_.Taskbar->SetState(TaskbarProgress::Normal);
    Strip_.ShowResult(QString());
    TLongJob job(
        Services_, [this](bool busy) { Host_.SetGeneratorBusy(busy); }, &State_.CancelRequested);
    job.Start();
    State_.ListJobActive = true;
    const int total = ListSize();
    // Worked out once, as the lines all come from the same request.
    Strip_.ExpectGeneratedList(GeneratorEntropy(request));
    Strip_.BeginList(total);
    Host_.ShowListCancel(true);
    // The lambda below holds this by reference and so sees the current item each time it runs,
    // while total is copied.
    int item = 0;
    // The box, the bar and the taskbar catch up whenever events go through; made once, so no
    // step pays for wrapping it.
    const std::function<void()> show = [this, &item, total] {
        Strip_.FlushListLines();
        Strip_.SetListPosition(item);
        // Clamped at zero because a negative int cast to an unsigned type becomes huge: -1 would
        // turn into 18446744073709551615.
        Services_.Taskbar->SetValue(static_cast<std::uint64_t>(std::max(item, 0)),
                                    static_cast<std::uint64_t>(std::max(total, 0)));
    };

    // Whatever happens inside, the window comes back from the busy state.
    try {
        for (int i = 1; i <= total; ++i) {
            // The step comes before the item is made. When the user stops the list at i = 4, items
            // 1 to 3 are done and item is still 3, so the bar shows what was finished.
            if (job.Step(false, show)) {
                State_.CancelRequested = false;
                break;
            }
            item = i;
            Strip_.SetListPosition(i);
            const TGenerationOutcome outcome = GenerateOne(request);
            // The settings do not change during the list, so an empty pool would stay empty for
            // the remaining items too; the loop ends here.
            if (outcome.Stop == TGenerationStop::EmptyPool) {
                // One warning for the whole list, not one per item.
                Strip_.FlushListLines();
                Strip_.WarnEmptyPool();
                break;
            }
            // A stop with a message shows it and adds no line, and ListGoesOnAfter says whether
            // the next item is tried. A stop without a message goes on to AddListLine below.
            if (const std::optional<TMessageId> message = StopMessage(outcome.Stop)) {
                Strip_.ShowResult(MessageText(*message));
                if (!ListGoesOnAfter(outcome.Stop)) {
                    break;
                }
                continue;
            }
            // An item with no result is an empty line, so the list keeps its length.
            Strip_.AddListLine(ToQString(outcome.Text));
        }
        // Reached after a break as well as after a full list. It passes true, as the other jobs do
        // at their end, and show, so the lines and the bar catch up before the list is closed.
        job.Step(true, show);
    } catch (...) {
        // The page is put back first and the error passed on afterwards, so whoever handles it
        // finds the window usable.
        RestoreAfterList(job);
        throw;
    }
    RestoreAfterList(job);
}

// Undoes what RunList set up. ListJobActive falls only after the job is finished, so Button1Click
// and TakeDroppedFile keep refusing new work until then. The rating comes last, when the list is
// complete.
void TGeneratorPage::RestoreAfterList(TLongJob& job) {
    Strip_.EndList();
    // A stop asked for after the last step of the loop would otherwise still be pending and end
    // the next list before its first item.
    State_.CancelRequested = false;
    Services_.Taskbar->SetState(TaskbarProgress::NoProgress);
    Host_.ShowListCancel(false);
    job.Finish();
    State_.ListJobActive = false;
    Strip_.Rate();
}

void TGeneratorPage::ShowModeGroup(TGeneratorMode mode) {
    // Indexed by the mode, so the rows must follow the order of the mode numbers. A new mode needs
    // a row at its own place.
    const std::initializer_list<QWidget*> groups[ModeCount] = {
        {GroupBox1},
        {GroupBox2},
        {Label17, Label18, ComboBox1, Label19, SpinEdit2, CheckBox11},
        {Label16, Label15, Edit1},
        {GroupBox1},
        {Label36, Label37, Edit12},
        {Label25, Label26, Edit8},
        {Label20, Label21, Edit4},
    };
    // All groups are hidden before one is shown because GroupBox1 stands in two rows. For mode 0,
    // hiding the other rows after showing this one would hide it again through row 4.
    for (const std::initializer_list<QWidget*>& group : groups) {
        for (QWidget* w : group) {
            w->hide();
        }
    }
    for (QWidget* w : groups[mode]) {
        w->show();
    }
}

// Gathers the settings of the chosen mode into a new request; the parts for other modes keep their
// defaults. Throws when a text it reads does not fit the code page.
TGenerationRequest TGeneratorPage::Request() const {
    // Only the controls of the chosen mode are read: a character the code page cannot hold in
    // another mode's box must not stop this one.
    TGenerationRequest request;
    request.Mode = Mode();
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
            // Read only when ticked: a character that cannot be converted, left in the disabled
            // box, must not stop the generation.
            s.OtherText = s.Other ? FromQStringOrThrow(Edit2->text()) : std::string();
            s.ExcludeLookAlike = CheckBox8->isChecked();
            s.Length = SpinEdit1->value();
            break;
        }
        case ModeLogins:
            // Filled by position: Latin, Number, NumberMax. Swapping the two flags in the struct
            // would still compile and exchange their meaning.
            request.Login = {RadioButton1->isChecked(), CheckBox9->isChecked(), SpinEdit3->value()};
            break;
        case ModeMemorable:
        // The own-mask request carries the word settings too. ShowModeGroup hides those controls
        // in that mode, so what was last set in the memorable mode applies.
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
        case ModeFile:
            break;
    }
    return request;
}

// Brings the page in line with the mode box. Modes that make lists get the Generate button and the
// list switch, then either a prompt or a first password. The file and inversion modes lose both
// and show their result at once.
void TGeneratorPage::cb_ModeSelect() {
    const TGeneratorMode mode = Mode();
    // A mode without a length of its own gives no value, and SpinEdit1 keeps its range and number.
    if (const std::optional<TModeLength> length = ModeLength(mode)) {
        // The range comes first, so the value always fits it.
        SpinEdit1->setRange(length->Range.Min, length->Range.Max);
        SpinEdit1->setValue(length->Value);
    }
    ShowModeGroup(mode);
    if (ModeMakesLists(mode)) {
        Button1->setVisible(true);
        CheckBox10->setEnabled(true);
        // Emptied before CheckBox10Click, which generates when it finds the prompt in the strip. A
        // prompt left over would make it generate once there and once more below.
        Strip_.ShowResult(QString());
        CheckBox10Click();
        if (CheckBox10->isChecked()) {
            Strip_.ShowResult(MessageText(TMessageId::ClickGenerateForList));
        } else {
            Button1Click();
        }
        return;
    }
    Button1->setVisible(false);
    Host_.SetListLayout(false);
    // Disabled but not unticked, so going back to a mode that makes lists brings the list layout
    // back through CheckBox10Click.
    CheckBox10->setEnabled(false);
    SpinEdit4->setEnabled(false);
    if (mode == ModeFile) {
        // The last password made from a file is kept in the shared state, so leaving this mode and
        // returning shows it without reading the file again.
        Strip_.ShowResult(State_.LastFilePassword.empty()
                              ? MessageText(TMessageId::SelectFileForPassword)
                              : ToQString(State_.LastFilePassword));
    } else {
        Button1Click();
    }
}

void TGeneratorPage::CheckBox10Click() {
    SpinEdit4->setEnabled(CheckBox10->isChecked());
    if (CheckBox10->isChecked()) {
        if (ModeMakesLists(Mode())) {
            Strip_.ShowResult(MessageText(TMessageId::ClickGenerateForList));
        }
        Host_.SetListLayout(true);
        return;
    }
    Host_.SetListLayout(false);
    // Only a prompt still waiting in the strip is replaced by a new password; a result already
    // there survives the switch back to a single one.
    if (Strip_.Text() == MessageText(TMessageId::ClickGenerateForList)) {
        Button1Click();
    }
}

void TGeneratorPage::CheckBox9Click() {
    SpinEdit3->setEnabled(CheckBox9->isChecked());
}

void TGeneratorPage::Edit8Change() {
    // There is no Generate button in the inversion mode, so each change of the text makes the
    // result anew.
    Button1Click();
}

void TGeneratorPage::CheckBox7Click() {
    Edit2->setEnabled(CheckBox7->isChecked());
}

void TGeneratorPage::Edit1Click() {
    QApplication::processEvents();
    const std::optional<std::string> path = Services_.Dialog->OpenFile(OpenDlgFilter_);
    if (!path) {
        return;
    }
    // Lets the window repaint where the dialog stood before the long read of the file begins.
    QApplication::processEvents();
    ShowFilePassword(*path);
}

void TGeneratorPage::TakeDroppedFile(const std::string& path) {
    // A second derivation inside the first would overwrite what the first is showing.
    if (Deriving_ || State_.ListJobActive) {
        return;
    }
    // Raised before events are processed, so a second drop that arrives in processEvents is
    // already refused by the check above.
    Deriving_ = true;
    const TScopeExit done([this] { Deriving_ = false; });
    QApplication::processEvents();
    if (Mode() != ModeFile) {
        // Setting the index from code does not emit activated, so the handler has to be called by
        // hand.
        cb_Mode->setCurrentIndex(ModeFile);
        cb_ModeSelect();
    }
    ShowFilePassword(path);
}

// Shows the password of a file and remembers it. It raises Deriving_ itself because Edit1Click
// comes here directly, without passing through TakeDroppedFile.
void TGeneratorPage::ShowFilePassword(const std::string& path) {
    Deriving_ = true;
    const TScopeExit done([this] { Deriving_ = false; });
    Strip_.ShowResult(MessageText(TMessageId::CreatingPassword));
    try {
        Strip_.ShowCalculating();
        Edit1->setText(BareName(path));
        Edit1->SetPromptLook(false);
        // The password is already in the strip when this returns; the copy kept here is for
        // cb_ModeSelect.
        State_.LastFilePassword = DeriveFilePassword(path);
    } catch (const std::exception&) {
        // A file that cannot be read gives no password: the prompts come back and one box says
        // why.
        Strip_.ShowResult(MessageText(TMessageId::SelectFileForPassword));
        Edit1->setText(MessageText(TMessageId::ClickToSelectFile));
        Edit1->SetPromptLook(true);
        // Otherwise choosing the file mode again would show the password of the previous file as
        // if it belonged to the failed one.
        State_.LastFilePassword.clear();
        Services_.Dialog->Fail(FormatText(Message(TMessageId::CannotAccessFile),
                                          {FromQStringForDisplay(BareName(path)), "\r"}),
                               Message(TMessageId::AccessError));
    }
}

// The password is made from the CRC-32 of the file alone; its name and folder play no part. An
// error while reading goes up to ShowFilePassword.
std::string TGeneratorPage::DeriveFilePassword(const std::string& path) {
    QApplication::processEvents();
    TLongJob job(Services_, [this](bool busy) { Host_.SetGeneratorBusy(busy); });
    job.Start();
    // The steps during the read let the window breathe. This job gets no cancel flag and the
    // result of Step is ignored, so the user cannot break it off.
    const std::uint32_t crc = FileCrc32(path, [&job] { job.Step(false); });
    job.Step(true);
    std::string password = PasswordFromCrc(crc);
    // Shown before the job finishes, so the result is in place when the page stops being busy.
    Strip_.ShowResult(ToQString(password));
    job.Finish();
    return password;
}

// Moves the two boxes only. The mode box emits no activated signal for this, so the visible group
// does not change until cb_ModeSelect is called.
void TGeneratorPage::SelectFirstItems() {
    ComboBox1->setCurrentIndex(0);
    cb_Mode->setCurrentIndex(0);
}

void TGeneratorPage::TrimForNonCyrillicSystem() {
    // Takes out the third preset by its index. Call this once: the next preset moves up to index 2
    // and a second call would remove it too.
    ComboBox1->removeItem(2);
    // Controls hidden by name stay hidden when ShowModeGroup shows their group box again. They
    // keep their ticks, which Request still reads.
    CheckBox5->hide();
    CheckBox6->hide();
    RadioButton2->hide();
    // Closes the gap the hidden boxes leave: the three that remain in the row start at 8, 112 and
    // 216, an even step of 104.
    CheckBox2->move(112, CheckBox2->y());
    CheckBox4->move(216, CheckBox4->y());
    CheckBox9->move(150, CheckBox9->y());
    // The number box stays beside its check box.
    SpinEdit3->move(CheckBox9->x() + CheckBox9->width() + 4, SpinEdit3->y());
}

void TGeneratorPage::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](TCaptionId id) { return ToQString(CaptionIn(c, id)); };
    const auto literal = [&c](TCaptionId id) { return LiteralCaption(CaptionIn(c, id)); };
    Label14->setText(text(TCaptionId::TemplateLabel));
    Label15->setText(text(TCaptionId::FileLabel));
    Label16->setText(text(TCaptionId::FileModeHelp));
    Label17->setText(text(TCaptionId::MemorableHelp));
    Label18->setText(text(TCaptionId::WordsLabel));
    Label1->setText(text(TCaptionId::LengthLabel));
    Label19->setText(text(TCaptionId::LengthLabel));
    Label20->setText(text(TCaptionId::OwnMaskHelp));
    Label21->setText(text(TCaptionId::MaskLabel));
    Label37->setText(text(TCaptionId::MaskLabel));
    Label25->setText(text(TCaptionId::InversionHelp));
    Label26->setText(text(TCaptionId::WordLabel));
    Label36->setText(text(TCaptionId::SerialHelp));
    GroupBox1->setTitle(literal(TCaptionId::SymbolsGroup));
    // The symbols hint has no control.
    CheckBox7->setText(literal(TCaptionId::OtherCharacters));
    CheckBox8->setText(literal(TCaptionId::LeaveOutLookAlikes));
    // The mode names follow each other in the box's order.
    for (int mode = 0; mode < ModeCount; ++mode) {
        cb_Mode->setItemText(
            mode, text(static_cast<TCaptionId>(static_cast<int>(TCaptionId::ModeNormal) + mode)));
    }
    Edit1->setText(text(TCaptionId::ChooseFilePrompt));
    Edit8->setText(text(TCaptionId::InversionWord));
    GroupBox2->setTitle(literal(TCaptionId::LoginGroup));
    Label28->setText(text(TCaptionId::LoginHelp));
    CheckBox9->setText(literal(TCaptionId::AddNumber));
    RadioButton1->setText(literal(TCaptionId::LatinLogins));
    RadioButton2->setText(literal(TCaptionId::CyrillicLogins));
    CheckBox10->setText(literal(TCaptionId::ListSwitch));
    CheckBox11->setText(literal(TCaptionId::MirrorWords));
    OpenDlgFilter_ = CaptionIn(c, TCaptionId::OpenFilter);
    // A screen reader names each box after the label beside it; the boxes without one have
    // names of their own.
    const auto extra = [](TExtraText id) { return ToQString(ExtraText(id, MessageLanguage())); };
    // On Linux a reader names a combo box by the label that is its buddy, and reads its text.
    Label14->setBuddy(cb_Mode);
    Label18->setBuddy(ComboBox1);
    NameForReaders(cb_Mode, Label14->text());
    NameForReaders(SpinEdit1, Label1->text());
    NameForReaders(SpinEdit2, Label19->text());
    NameForReaders(ComboBox1, Label18->text());
    NameForReaders(Edit1, Label15->text());
    NameForReaders(Edit12, Label37->text());
    NameForReaders(Edit8, Label26->text());
    NameForReaders(Edit4, Label21->text());
    NameForReaders(SpinEdit4, extra(TExtraText::ListSizeName));
    NameForReaders(Edit2, extra(TExtraText::OtherCharactersName));
    NameForReaders(SpinEdit3, extra(TExtraText::LargestNumberName));
    // Generate joins the button bar after the page is built.
    if (Button1 != nullptr) {
        Button1->setText(literal(TCaptionId::GenerateButton));
    }
}
