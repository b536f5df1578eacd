// The captions of the window in the run's language.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

#include "gui/main_form.h"
#include "gui/qt_text.h"

namespace {

// Buttons, menus and tabs take "&" as a shortcut mark; captions mean the character itself.
QString Literal(const std::string& caption) {
    // Doubled, "Save & exit" goes out as "Save && exit", which Qt draws with one "&" and no
    // shortcut.
    return ToQString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void TMainForm::ApplyCaptions() {
    TLanguage language = Services_.SystemLanguage;
    // The trim follows the system's language and is settled before the switches are read: "/rus"
    // on an English system gives Russian texts in the trimmed window.
    if (language == TLanguage::English) {
        TrimForNonCyrillicSystem();
    }
    // The switches change the texts only; they never trim or restore the window.
    for (const std::string& argument : Services_.Arguments) {
        // The match is exact and the last switch wins, so "/eng /rus" ends in Russian; other
        // arguments change nothing here.
        if (argument == "/eng") {
            language = TLanguage::English;
        } else if (argument == "/rus") {
            language = TLanguage::Russian;
        }
    }
    WriteCaptions(CaptionTexts(language));
}

void TMainForm::TrimForNonCyrillicSystem() {
    // Removal goes by position, so this must run once only: a second call would take out whatever
    // has moved up to index 2.
    ComboBox1->removeItem(2);
    CheckBox5->hide();
    CheckBox6->hide();
    RadioButton2->hide();
    // With the boxes at 164 and 242 hidden, the three left in the row stand at 8, 112 and 216, an
    // even step of 104.
    CheckBox2->move(112, CheckBox2->y());
    CheckBox4->move(216, CheckBox4->y());
    // This takes up the room of the hidden RadioButton2. It has to move before SpinEdit3, whose
    // place is worked out from it: with the built width of 110, 150 + 110 + 4 = 264.
    CheckBox9->move(150, CheckBox9->y());
    // The number box stays beside its check box.
    SpinEdit3->move(CheckBox9->x() + CheckBox9->width() + 4, SpinEdit3->y());
}

// Each number is a position in the caption table, so the table's order and this mapping must
// change together. The pages with a WriteCaptions of their own pick their entries from the same
// table.
void TMainForm::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](std::size_t index) { return ToQString(c[index]); };
    const auto button = [&c](QAbstractButton* control, std::size_t index) {
        control->setText(Literal(c[index]));
    };
    const auto tab = [this, &c](QWidget* page, std::size_t index) {
        PageControl1->setTabText(PageControl1->indexOf(page), Literal(c[index]));
    };

    Label5->setText(text(0));
    tab(TabSheet1, 1);
    Label14->setText(text(2));
    Label15->setText(text(3));
    Label16->setText(text(4));
    Label17->setText(text(5));
    Label18->setText(text(6));
    Label1->setText(text(7));
    Label19->setText(text(7));
    Label20->setText(text(8));
    Label21->setText(text(9));
    Label37->setText(text(9));
    Label25->setText(text(10));
    Label26->setText(text(11));
    Label36->setText(text(12));
    GroupBox1->setTitle(Literal(c[13]));
    // Entry 14 has no control.
    button(CheckBox7, 15);
    button(CheckBox8, 16);
    // Entries 17 to 24 name the modes in the order of cb_Mode's items, so item 3 takes entry 20.
    // The items must already exist, as setItemText does not add them.
    for (int item = 0; item < 8; ++item) {
        cb_Mode->setItemText(item, text(17 + static_cast<std::size_t>(item)));
    }
    Edit1->setText(text(25));
    Edit8->setText(text(26));
    GroupBox2->setTitle(Literal(c[27]));
    Label28->setText(text(28));
    button(CheckBox9, 29);
    button(RadioButton1, 30);
    button(RadioButton2, 31);
    button(CheckBox10, 32);
    button(CheckBox11, 33);
    tab(TabSheet2, 34);
    TabSheet2->WriteCaptions(c);
    tab(TabSheet4, 42);
    TabSheet4->WriteCaptions(c);
    tab(TabSheet3, 57);
    TabSheet3->WriteCaptions(c);
    button(rkGlassButton5, 63);
    button(Button1, 64);
    button(BitBtn1, 66);
    button(btn_Remove, 68);
    button(btn_ChangeRecord, 69);
    button(btn_AddRecord, 70);
    button(btn_Cancel, 71);
    button(btn_OK, 72);
    // The filter is only stored here; FileEditClick and Edit1Click hand it over each time they
    // open the file dialog.
    OpenDlgFilter = c[73];
    N7->setText(Literal(c[74]));
    N1->setText(Literal(c[75]));
    N2->setText(Literal(c[76]));
    N3->setText(Literal(c[77]));
    N13->setText(Literal(c[78]));
    N8->setText(Literal(c[79]));
    N16->setText(Literal(c[80]));
    N15->setText(Literal(c[81]));
    N11->setText(Literal(c[82]));
    N10->setText(Literal(c[83]));
    SaveDialog1Filter = c[84];
}
