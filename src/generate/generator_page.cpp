// The Generator page: its controls and its handlers.

#include "app/main_form.h"
#include "app/qt_text.h"
#include "generate/random_password.h"
#include "generate/word_lists.h"

namespace {

// Help texts wrap inside their place, from the top.
void MakeHelpText(QLabel* label) {
    // A QLabel keeps its text on one line unless wrapping is turned on.
    label->setWordWrap(true);
    // A label's default is to centre vertically, so a short text would otherwise float in the
    // middle of its place.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

// Builds the controls of every mode once, in the same area below the mode row, and leaves it to
// ShowModeGroup to pick the visible ones. ShowModeGroup and CheckBox7Click use these controls
// without a check, so this has to run before either.
void TMainForm::BuildGeneratorPage() {
    QWidget* page = TabSheet1;
    PLACE(Label14, QLabel, page, 8, 9, 60, 16);
    PLACE(cb_Mode, QComboBox, page, 70, 6, 214, 22);
    // The item's index is the mode number, 0 to 7. The texts are empty here, but the items must
    // exist for the indices to do so; a new mode changes this count together with the table and
    // the loop in ShowModeGroup.
    for (int item = 0; item < 8; ++item) {
        cb_Mode->addItem(QString());
    }
    PLACE(CheckBox10, QCheckBox, page, 296, 8, 72, 18);
    PLACE(SpinEdit4, QSpinBox, page, 370, 6, 68, 22);
    SpinEdit4->setRange(1, 99999);
    SpinEdit4->setValue(50);
    // The arrows go from 50 to 65 and 80, while typing can still give any value in the range.
    SpinEdit4->setSingleStep(15);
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
    CheckBox3->setText(QStringLiteral("A .. Z"));
    CheckBox2->setText(QStringLiteral("a .. z"));
    CheckBox5->setText(QStringLiteral("А .. Я"));
    CheckBox6->setText(QStringLiteral("а .. я"));
    CheckBox4->setText(QStringLiteral("0 .. 9"));
    CheckBox1->setText(QStringLiteral("!@#$%^&&*()_+|\\..."));
    // The starting state is read from the generator's own settings type, so a changed default
    // there reaches the page by itself.
    const TRandomPasswordSettings defaults;
    CheckBox4->setChecked(defaults.Digits);
    CheckBox2->setChecked(defaults.LowerLatin);
    CheckBox3->setChecked(defaults.UpperLatin);
    CheckBox1->setChecked(defaults.Symbols);
    CheckBox5->setChecked(defaults.UpperCyrillic);
    CheckBox6->setChecked(defaults.LowerCyrillic);
    CheckBox7->setChecked(defaults.Other);
    CheckBox8->setChecked(defaults.ExcludeLookAlike);
    // The handler below listens to clicked, which setChecked does not emit. Edit2's starting state
    // is therefore set by hand, and code that sets CheckBox7 itself must update Edit2 too.
    Edit2->setEnabled(false);
    // The range comes before the value, because a spin box clamps a value to the range it has at
    // that moment.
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
    RadioButton1->setChecked(true);
    CheckBox9->setChecked(true);
    // These are the numbers of LoginNumberLimits and DefaultLoginNumberLimit in login.h, written
    // out again, so a change there has to be repeated here.
    SpinEdit3->setRange(1, 99999);
    SpinEdit3->setValue(50);
    GroupBox2->hide();

    // Memorable group (mode 2).
    PLACE(Label17, QLabel, page, 8, 34, 429, 30);
    MakeHelpText(Label17);
    PLACE(Label18, QLabel, page, 8, 70, 50, 16);
    PLACE(ComboBox1, QComboBox, page, 60, 66, 377, 22);
    // Only an editable combo box has a line edit; before this call lineEdit() returns null.
    ComboBox1->setEditable(true);
    for (const std::string& words : PresetWordLists()) {
        ComboBox1->addItem(ToQString(words));
    }
    // Show the beginning of the words, not their end.
    connect(ComboBox1, &QComboBox::currentIndexChanged, ComboBox1,
            [this] { ComboBox1->lineEdit()->setCursorPosition(0); });
    // The connection above is made after the items were added, so it missed the selection of the
    // first one.
    ComboBox1->lineEdit()->setCursorPosition(0);
    PLACE(Label19, QLabel, page, 8, 96, 50, 16);
    PLACE(SpinEdit2, QSpinBox, page, 60, 92, 60, 22);
    SpinEdit2->setRange(2, 10);
    SpinEdit2->setValue(2);
    PLACE(CheckBox11, QCheckBox, page, 8, 118, 429, 18);
    CheckBox11->setChecked(true);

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
    // The limit counts characters of the mask, not of the result: a token takes three and gives
    // one. The mask below has 22 tokens and 3 hyphens, so 69 characters that make a serial of 25.
    Edit12->setMaxLength(120);
    Edit12->setText(
        QStringLiteral("[A][A][A][9]-[9][9][A][9][9]-[+][+][+][+][A][a][a]-[a][A][a][A][a][+]"));

    // Inversion group (mode 6).
    PLACE(Label25, QLabel, page, 8, 34, 429, 44);
    MakeHelpText(Label25);
    PLACE(Label26, QLabel, page, 8, 88, 50, 16);
    PLACE(Edit8, QLineEdit, page, 60, 84, 377, 22);
    Edit8->setMaxLength(50);

    // Own-mask group (mode 7).
    PLACE(Label20, QLabel, page, 8, 34, 429, 60);
    MakeHelpText(Label20);
    PLACE(Label21, QLabel, page, 8, 104, 50, 16);
    PLACE(Edit4, QLineEdit, page, 60, 100, 377, 22);
    Edit4->setMaxLength(120);
    Edit4->setText(QStringLiteral("quens_[+][a][a][a][+][9][9][*]@[A][a][+][a][a][9][9].[a][a]"));

    // This comes last because it touches controls of all the groups. Mode 0 matches the combo box,
    // which selects its first item when that is added.
    ShowModeGroup(0);
}

// `mode` indexes the table directly and must be 0 to 7; the -1 of a combo box without a selection
// must not get here.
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
    // Everything is hidden before anything is shown, as GroupBox1 serves modes 0 and 4: hiding and
    // showing in one pass would show it at 0 and hide it again at 4.
    for (int m = 0; m < 8; ++m) {
        for (QWidget* w : groups[m]) {
            w->hide();
        }
    }
    for (QWidget* w : groups[mode]) {
        w->show();
    }
}

void TMainForm::CheckBox7Click() {
    // Disabling the field keeps its text, so it is there again when the box is ticked once more.
    Edit2->setEnabled(CheckBox7->isChecked());
}
