// SPDX-License-Identifier: GPL-3.0-or-later
#include <QClipboard>
#include <QHeaderView>
#include <QtTest>

#include <fstream>
#include <iterator>

#include "core/settings_defaults.h"
#include "core/text_encoding.h"
#include "gui/services/qt_text.h"
#include "gui/shell/main_form.h"
#include "support/accounts.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/list_menu.h"
#include "support/test_services.h"
#include "vault/vault_file.h"

namespace {

// The same keys write a vault before the form opens it and read it back after the form has closed,
// so a test compares what really reached the file.
const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

// Four accounts under the master password "m": a site with a capital prefix, none, a secure
// address, and a local file.
void SaveFourAccounts(const std::string& path) {
    // Tests address these records by row, so the order is part of the fixture: row 0 has capitals
    // in its site, row 1 has no site, row 2 has capitals in the path as well, and row 3 is not a
    // web address.
    SaveVaultFile(path,
                  {TSecretText(std::string("m")),
                   {{"HTTP://Example.COM", "anna", "pw1"},
                    {"", "bob", "pw2"},
                    {"https://Bank.example/In", "carl", "pw3"},
                    {"file:///usr/bin/xterm", "dan", "pw4"}}},
                  Keys);
}

void ShowPage(TMainForm& form, const char* page) {
    Control<QTabWidget>(form, "PageControl1")->setCurrentWidget(Control<QWidget>(form, page));
}

void Click(TMainForm& form, const char* button) {
    Control<TButton>(form, button)->click();
}

QLineEdit* Box(TMainForm& form, const char* name) {
    return Control<QLineEdit>(form, name);
}

// isHidden() looks only at the control's own state, so a control on a page that is not in front
// still counts as shown; isVisible() would say no.
bool Shown(TMainForm& form, const char* name) {
    return !Control<QWidget>(form, name)->isHidden();
}

TEditableTable* List(TMainForm& form) {
    return Control<TEditableTable>(form, "VirtualStringTree1");
}

// A cell's text as the list holds it; its display hides a password.
QString Cell(TMainForm& form, int row, int column, int role = Qt::EditRole) {
    return List(form)->model()->index(row, column).data(role).toString();
}

// Walks the rows of the model, so during a search it returns only the records shown, in their
// order.
QStringList Column(TMainForm& form, int column) {
    QStringList texts;
    for (int row = 0; row < List(form)->model()->rowCount(); ++row) {
        texts << Cell(form, row, column);
    }
    return texts;
}

QPoint CellCentre(TMainForm& form, int row, int column) {
    return CellCentre(List(form), row, column);
}

// A left click on a cell: its row selected, its column focused.
void ClickCell(TMainForm& form, int row, int column) {
    // The click goes to the viewport because an item view takes its mouse events there, in
    // coordinates that start below the header.
    QTest::mouseClick(List(form)->viewport(), Qt::LeftButton, {}, CellCentre(form, row, column));
}

// A right click at a place of the list, as the system delivers it: the press, then the menu
// request. True when the list's menu opened.
bool RightClick(TMainForm& form, QPoint at) {
    return RightClickOpens(List(form), at, Control<QMenu>(form, "AdvPopupMenu2"));
}

int SelectedRow(TMainForm& form) {
    // selectedRows() lists a row only when the whole of it is selected, so one selected cell would
    // also give -1.
    const QModelIndexList rows = List(form)->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The in-place editor, while one is open.
QLineEdit* CellEditor(TMainForm& form) {
    // The editor is found through the focus, and a focused line edit outside the list is not taken
    // for it. focusWidget() is null while no window of the program is active, so the window must
    // be active for this to find anything.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return List(form)->Editing() && editor != nullptr && List(form)->isAncestorOf(editor) ? editor
                                                                                          : nullptr;
}

// Enter or Escape in the in-place editor; the list ends the edit once the key is handled.
void EndEdit(TMainForm& form, Qt::Key key) {
    QTest::keyClick(CellEditor(form), key);
    QCoreApplication::processEvents();
}

// Five accounts to search, in Latin and Cyrillic of both cases, under "m".
void SaveFiveAccounts(const std::string& path) {
    // The vault holds code page 1251 bytes, so Cyrillic has to be converted, while the Latin texts
    // have the same bytes in both encodings. The result is dereferenced without a check, so a text
    // added here must exist in that code page.
    const auto cp = [](const char* utf8) { return *Utf8ToCp1251(utf8); };
    SaveVaultFile(path,
                  {TSecretText(std::string("m")),
                   {{"mail.example.org", "Anna", "pw1"},
                    {cp("почта.рф"), cp("Иван"), "pw2"},
                    {"Bank.example.com", "ANNA.P", "pw3"},
                    {cp("ПОЧТА.ru"), "bob", "pw4"},
                    {"shop", cp("ёжик"), "pw5"}}},
                  Keys);
}

// Typing text into a control, as a keyboard of any layout sends it.
void Type(QWidget* control, const QString& text) {
    // The character travels as the event's text; the key code is filled in only for Latin letters
    // and digits, so 'a' gives Qt::Key_A, while П (U+041F) and a full stop give Key_unknown.
    // sendEvent delivers straight to the given control whatever has the focus, so a caller that
    // wants the new focus widget to get the rest must pass it.
    for (const QChar character : text) {
        const int key = character.isLetterOrNumber() && character.unicode() < 0x80
                            ? character.toUpper().unicode()
                            : int{Qt::Key_unknown};
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(control, &release);
    }
}

bool Painted(TMainForm& form, int row) {
    // A row without shading gives an empty variant, which does not equal the colour, so the answer
    // is false rather than an error.
    return List(form)->model()->index(row, 0).data(Qt::BackgroundRole) ==
           QVariant(QColor(250, 250, 250));
}

}  // namespace

class AccountsListTest : public QObject {
    Q_OBJECT

private slots:
    void theListShowsTheRecords() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        QCOMPARE(Column(form, 1), QStringList({"anna", "bob", "carl", "dan"}));
        QCOMPARE(Column(form, 2), QStringList({"pw1", "pw2", "pw3", "pw4"}));
        QHeaderView* header = List(form)->horizontalHeader();
        QCOMPARE(header->height(), 22);
        QCOMPARE(header->sectionSize(0), 165);
        QCOMPARE(header->sectionSize(1), 165);
        QCOMPARE(header->sectionSize(2), 95);
        QCOMPARE(List(form)->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Website"));
        // A double-click on a divider fits the column to its widest entry, never below its least
        // width.
        const auto fit = [header](int column) {
            // The divider is hit on the section's last pixel: an unscrolled first column 165 wide
            // gives 0 + 165 - 1 = 164. The 11 is half the header's height of 22.
            const int divider =
                header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(divider, 11));
            return header->sectionSize(column);
        };
        // The cast is needed because QTableView makes sizeHintForColumn protected, while it is
        // public in QAbstractItemView; the call is virtual and still reaches the list's own
        // version.
        QCOMPARE(fit(0), static_cast<QAbstractItemView*>(List(form))->sizeHintForColumn(0));
        QVERIFY(header->sectionSize(0) > 165);  // "file:///usr/bin/xterm" is the widest
        // The logins are narrower than 100, so the least width wins over the fit.
        QCOMPARE(fit(1), 100);
        // No column gets narrower than its least width, however far its divider is dragged.
        for (const auto& [column, least] : {std::pair{0, 29}, {1, 100}, {2, 90}}) {
            // Asking for 5, below each limit, brings back the limit itself.
            header->resizeSection(column, 5);
            QCOMPARE(header->sectionSize(column), least);
        }
        // Every other row, from the first, is painted; every cell has its column's picture.
        QCOMPARE(QList<bool>({Painted(form, 0), Painted(form, 1), Painted(form, 2)}),
                 QList<bool>({true, false, true}));
        for (int column = 0; column < 3; ++column) {
            QVERIFY(!List(form)
                         ->model()
                         ->index(3, column)
                         .data(Qt::DecorationRole)
                         .value<QIcon>()
                         .isNull());
        }
        // QFontInfo describes the font really in use after matching, not the one asked for.
        QVERIFY(QFontInfo(List(form)->font()).fixedPitch());
    }

    void theMenuFollowsTheSelectedRow() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        // Below the last row with nothing selected: no menu at all.
        const QPoint below = CellCentre(form, 3, 0) + QPoint(0, 60);
        QVERIFY(!RightClick(form, below));
        QCOMPARE(SelectedRow(form), -1);

        // One action is kept through the test; its text and visibility follow the row the menu
        // opens on, so they are read only after a right click.
        QAction* open = Control<QAction>(form, "N5");
        QVERIFY(RightClick(form, CellCentre(form, 0, 1)));
        QCOMPARE(SelectedRow(form), 0);
        QCOMPARE(List(form)->currentIndex().column(), 1);
        QVERIFY(open->isVisible() && Control<QAction>(form, "N4")->isVisible());
        QCOMPARE(open->text(), QStringLiteral("Open website example.com"));
        open->trigger();

        // An empty site: no open item and no separator below it; the rest stays.
        QVERIFY(RightClick(form, CellCentre(form, 1, 0)));
        QVERIFY(!open->isVisible() && !Control<QAction>(form, "N4")->isVisible());
        for (const char* item : {"N7", "N1", "N2", "N3"}) {
            QVERIFY(Control<QAction>(form, item)->isVisible());
        }

        QVERIFY(RightClick(form, CellCentre(form, 2, 2)));
        QCOMPARE(open->text(), QStringLiteral("Open website https://bank.example/in"));
        open->trigger();
        QVERIFY(RightClick(form, CellCentre(form, 3, 0)));
        open->trigger();
        // A press below the rows ends the selection, as a left one does: no menu.
        QVERIFY(!RightClick(form, below));
        QCOMPARE(*test.Opened, QStringList({"http://example.com", "https://bank.example/in",
                                            "http://file:///usr/bin/xterm"}));
    }

    void copyAndRemoveTheSelectedRow() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        // The raw bytes are kept to show later that a removal touches only memory until the form
        // closes.
        const std::string before = ReadFile(test.VaultPath());
        {
            TMainForm form(test.Make());
            OpenAccounts(form, test);
            QApplication::clipboard()->setText(QStringLiteral("before"));
            // Nothing selected: Copy and Remove do nothing, and no box opens.
            Control<QAction>(form, "N1")->trigger();
            Click(form, "btn_Remove");
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

            // Copy takes the focused cell, not a fixed column, so the clicked column decides
            // between password and login.
            ClickCell(form, 0, 2);
            Control<QAction>(form, "N1")->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pw1"));
            ClickCell(form, 0, 1);
            Control<QAction>(form, "N1")->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("anna"));
            // The timed clearing of every copy applies.
            QVERIFY(!test.Pending->empty());

            test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Cancel);
            Click(form, "btn_Remove");
            // The question shows the site as stored, capitals included, unlike the lowered text in
            // the menu.
            QCOMPARE(test.Dialog->Shown.back().Text,
                     std::string("Do you want to delete the account HTTP://Example.COM?"));
            QCOMPARE(test.Dialog->Shown.back().Title, std::string("Deleting a record"));
            QCOMPARE(Column(form, 1), QStringList({"anna", "bob", "carl", "dan"}));

            ClickCell(form, 1, 0);
            test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Ok);
            Control<QAction>(form, "N3")->trigger();
            // Row 1 has no site, so nothing stands between the word account and the question mark.
            QCOMPARE(test.Dialog->Shown.back().Text,
                     std::string("Do you want to delete the account ?"));
            QCOMPARE(Column(form, 1), QStringList({"anna", "carl", "dan"}));
            // The rows after it move up, and their colours with them.
            QCOMPARE(QList<bool>({Painted(form, 0), Painted(form, 1), Painted(form, 2)}),
                     QList<bool>({true, false, true}));
            QCOMPARE(Cell(form, 1, 1), QStringLiteral("carl"));
            QCOMPARE(ReadFile(test.VaultPath()), before);
            // Closing is what writes the vault, so it must come before the file is loaded below.
            form.close();
            QVERIFY(test.Dialog->AllShown());
        }
        const TVaultContent saved = LoadVaultFile(test.VaultPath(), Keys);
        QCOMPARE(saved.Entries.size(), std::size_t{3});
        QCOMPARE(saved.Entries[1].Login, std::string("carl"));
    }

    void editingInPlace() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        const std::string before = ReadFile(test.VaultPath());
        {
            TMainForm form(test.Make());
            OpenAccounts(form, test);
            // No selection: Edit opens nothing.
            Click(form, "btn_ChangeRecord");
            QVERIFY(CellEditor(form) == nullptr);

            // Double-click, Enter: stored.
            ClickCell(form, 0, 1);
            QTest::mouseDClick(List(form)->viewport(), Qt::LeftButton, {}, CellCentre(form, 0, 1));
            QVERIFY(CellEditor(form) != nullptr);
            QCOMPARE(CellEditor(form)->text(), QStringLiteral("anna"));
            CellEditor(form)->setText(QStringLiteral("Анна"));
            EndEdit(form, Qt::Key_Return);
            QVERIFY(CellEditor(form) == nullptr);
            QCOMPARE(Cell(form, 0, 1), QStringLiteral("Анна"));

            // The button, on the focused cell; Escape abandons.
            Click(form, "btn_ChangeRecord");
            // The focus is still on cell (0, 1) after Enter, so the button edits that cell without
            // a new click.
            QVERIFY(CellEditor(form) != nullptr);
            CellEditor(form)->setText(QStringLiteral("x"));
            // While a cell is edited, Copy, Edit and Remove do nothing.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            Control<QAction>(form, "N1")->trigger();
            // No answer is queued for Remove, since it must not even ask while a cell is edited.
            Control<QAction>(form, "N3")->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
            EndEdit(form, Qt::Key_Escape);
            QCOMPARE(Cell(form, 0, 1), QStringLiteral("Анна"));

            // The menu's Edit; the editor losing the focus accepts, an empty text too.
            ClickCell(form, 2, 2);
            Control<QAction>(form, "N2")->trigger();
            CellEditor(form)->clear();
            // Moving the focus to a button outside the list is what ends the edit, without a key
            // press.
            Control<QWidget>(form, "btn_AddRecord")->setFocus();
            QCOMPARE(Cell(form, 2, 2), QString());

            QCOMPARE(ReadFile(test.VaultPath()), before);  // nothing written before closing
            form.close();
        }
        const TVaultContent saved = LoadVaultFile(test.VaultPath(), Keys);
        // Анна in code page 1251 takes one byte a letter, the form in which the vault keeps text.
        QCOMPARE(saved.Entries[0].Login, std::string("\xC0\xED\xED\xE0"));
        QCOMPARE(saved.Entries[2].Password, std::string());
    }

    // A line break pasted into a field is the field's: it comes back in it after a save.
    void lineBreaksInAFieldComeBack() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        {
            TMainForm form(test.Make());
            OpenAccounts(form, test);
            ClickCell(form, 0, 2);
            Click(form, "btn_ChangeRecord");
            CellEditor(form)->setText(QStringLiteral("first\r\nsecond"));
            EndEdit(form, Qt::Key_Return);
            QCOMPARE(Cell(form, 0, 2), QStringLiteral("first\r\nsecond"));
            Click(form, "btn_AddRecord");
            Box(form, "Edit5")->setText(QStringLiteral("bank\r\n.example"));
            Box(form, "Edit6")->setText(QStringLiteral("me"));
            Box(form, "Edit7")->setText(QStringLiteral("a\r\nb"));
            Click(form, "btn_OK");
            form.close();
        }
        const TVaultContent saved = LoadVaultFile(test.VaultPath(), Keys);
        QCOMPARE(saved.Entries.size(), std::size_t{5});
        QCOMPARE(saved.Entries[0].Password, std::string("first\r\nsecond"));
        // The new record goes to the end, at index 4 after the four saved ones. The inner
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(saved.Entries[4], (TCompatibleRecord{"bank\r\n.example", "me", "a\r\nb"}));
    }

    // The first two rows expect a Warning naming the separator, the other two an Error naming a
    // place. Places count from 1 in characters, not bytes: пароль is six letters, so the next
    // character stands at 7, though it starts at byte 13 in UTF-8.
    void editsTheVaultCannotCarryAreRefused_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("separator in the site")
            << 0 << QStringLiteral("a+node+b") << int(TDialogKind::Warning)
            << QStringLiteral("The site cannot contain \"+node+\".");
        QTest::newRow("separator in the login")
            << 1 << QStringLiteral("+node+") << int(TDialogKind::Warning)
            << QStringLiteral("The login cannot contain \"+node+\".");
        // Њ becomes byte 0 under the record key at the site's first place.
        QTest::newRow("a line end under the record key")
            << 0 << QStringLiteral("Њ") << int(TDialogKind::Error)
            << QStringLiteral(
                   "The site has a character at position 1 that the vault cannot store.");
        // A password's character is never named, only where it stands.
        QTest::newRow("outside the code page")
            << 2 << QStringLiteral("пароль漢") << int(TDialogKind::Error)
            << QStringLiteral(
                   "The password has a character at position 7 that the vault cannot "
                   "store.");
    }

    void editsTheVaultCannotCarryAreRefused() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, message);
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        const QString old = Cell(form, 1, column);
        ClickCell(form, 1, column);
        Click(form, "btn_ChangeRecord");
        CellEditor(form)->setText(text);
        test.Dialog->Expect(static_cast<TDialogKind>(kind));
        // The key is sent without EndEdit, which would run the waiting events and so bring the box
        // before the next check.
        QTest::keyClick(CellEditor(form), Qt::Key_Return);
        // The box comes once the editor has closed.
        QVERIFY(test.Dialog->Shown.empty());
        QTRY_VERIFY(test.Dialog->AllShown());
        QVERIFY(ToQString(test.Dialog->Shown.back().Text).contains(message));
        // U+6F22 is the code point of the refused character in the password row; the box must not
        // give it away.
        QVERIFY(!ToQString(test.Dialog->Shown.back().Text).contains(QStringLiteral("U+6F22")));
        QCOMPARE(Cell(form, 1, column), old);
        QVERIFY(CellEditor(form) == nullptr);
    }

    void theEditorsButtons() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        // Add empties the boxes, even after an editing that was cancelled.
        Click(form, "btn_AddRecord");
        for (const char* name : {"Edit5", "Edit6", "Edit7"}) {
            Box(form, name)->setText(QStringLiteral("old"));
        }
        Click(form, "btn_Cancel");
        // N7 opens the same editor as btn_AddRecord, so the boxes have to be emptied on this way
        // in too.
        Control<QAction>(form, "N7")->trigger();
        QVERIFY(Shown(form, "pnl_NewPass") && !Shown(form, "VirtualStringTree1"));
        for (const char* name : {"Edit5", "Edit6", "Edit7"}) {
            QVERIFY(Box(form, name)->text().isEmpty());
        }

        // The paste buttons paste at the caret, over the selection.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        for (const char* name : {"Edit5", "Edit6", "Edit7"}) {
            // The selection starts at 1 and is 2 long, so it covers bc; pasting clip over it
            // leaves a, clip and d.
            Box(form, name)->setText(QStringLiteral("abcd"));
            Box(form, name)->setSelection(1, 2);
        }
        Click(form, "btn_PasteURL");
        Click(form, "btn_PasteLogin");
        Click(form, "btn_PastePassword");
        for (const char* name : {"Edit5", "Edit6", "Edit7"}) {
            QCOMPARE(Box(form, name)->text(), QStringLiteral("aclipd"));
        }
    }

    void generateIntoThePasswordBox() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        Click(form, "btn_AddRecord");
        QLineEdit* password = Box(form, "Edit7");
        // Sets the mode, presses the record editor's own generate button and returns what arrived
        // in Edit7. A mode's options stay on the form between calls, so a later call sees what an
        // earlier one set.
        const auto generate = [&form](int mode) {
            ChooseMode(form, mode);
            Click(form, "btn_NewAddGenerate");
            return Box(form, "Edit7")->text();
        };
        // The list switch plays no part: one result, whatever the page says.
        Control<QCheckBox>(form, "CheckBox10")->setChecked(true);
        // Random results can only be checked by length or by not being empty; where the input
        // fixes the result, as when abc turns into cba, the exact text is compared.
        QCOMPARE(generate(0).size(), 8);
        QVERIFY(!generate(1).isEmpty());
        QVERIFY(generate(2).size() > 4);
        const QString fromFile = generate(3);
        // This mode also leaves its result in the result box, and the two must be equal.
        QCOMPARE(fromFile, Control<TResultBox>(form, "GeneredPassText")->Text());
        const QString wifi = generate(4);
        QCOMPARE(wifi.size(), Control<QSpinBox>(form, "SpinEdit1")->value());
        const QString serial = generate(5);
        // The result must differ from the text in Edit12, so that text was not simply copied
        // across.
        QVERIFY(!serial.isEmpty() && serial != Box(form, "Edit12")->text());
        Box(form, "Edit8")->setText(QStringLiteral("abc"));
        QCOMPARE(generate(6), QStringLiteral("cba"));
        // Each [9] stands for one digit, so two of them must give exactly two digits; the anchors
        // in the expression rule out anything more.
        Box(form, "Edit4")->setText(QStringLiteral("[9][9]"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d$")).match(generate(7)).hasMatch());

        // The words rules put their messages into the box.
        QComboBox* words = Control<QComboBox>(form, "ComboBox1");
        words->setEditText(QString());
        QCOMPARE(generate(2), MessageText(TMessageId::TypeWords));
        words->setEditText(QStringLiteral("abc"));
        QCOMPARE(generate(2), MessageText(TMessageId::EnterMoreWords));

        // No character set: the warning, an empty box and the rating's red text.
        ChooseMode(form, 0);
        for (const char* name :
             {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}) {
            Control<QCheckBox>(form, name)->setChecked(false);
        }
        // Filled first, so that an empty box afterwards proves it was cleared.
        password->setText(QStringLiteral("old"));
        test.Dialog->Expect(TDialogKind::Warning);
        Click(form, "btn_NewAddGenerate");
        QVERIFY(password->text().isEmpty());
        QCOMPARE(Control<QLabel>(form, "Label3")->text(),
                 MessageText(TMessageId::PasswordTooShort));
        QVERIFY(test.Dialog->AllShown());
    }

    void theResultBoxCarriesAPasswordIntoANewRecord() {
        TTestServices test;
        SaveFourAccounts(test.VaultPath());
        TMainForm form(test.Make());
        form.show();
        form.activateWindow();
        // The focus check further down needs an active window: focusWidget() is null without one.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* box = Control<TResultBox>(form, "GeneredPassText");
        QAction* item = Control<QAction>(form, "N13");
        box->SetText(QStringLiteral("first\nsecond"));
        // A marker: if the item carried a password over before signing in, this text would be
        // gone.
        Box(form, "Edit7")->setText(QStringLiteral("kept"));
        // Not signed in: the sign-in box gets the focus, and nothing is carried over.
        item->trigger();
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(),
                 Control<QWidget>(form, "TabSheet4"));
        QCOMPARE(QApplication::focusWidget(), Box(form, "Edit11"));
        QCOMPARE(Box(form, "Edit7")->text(), QStringLiteral("kept"));

        Box(form, "Edit11")->setText(QStringLiteral("m"));
        ExpectCompatibleNotice(test);
        Click(form, "btn_OK");
        ShowPage(form, "TabSheet1");
        // With nothing selected, the first line.
        Box(form, "Edit5")->setText(QStringLiteral("old"));
        item->trigger();
        QCOMPARE(Box(form, "Edit7")->text(), QStringLiteral("first"));
        // The old site is gone too: carrying a password over starts a fresh record.
        QVERIFY(Box(form, "Edit5")->text().isEmpty());
        QVERIFY(Shown(form, "pnl_NewPass") && Shown(form, "btn_OK"));
        QVERIFY(!Shown(form, "VirtualStringTree1") && !Shown(form, "btn_AddRecord"));
        // Leaves the record editor, so the second carry starts from the list again.
        Click(form, "btn_Cancel");

        // A selection: only the selected text.
        ShowPage(form, "TabSheet1");
        QTextCursor cursor = box->textCursor();
        // The line break takes position 5, so second starts at 6 and the range 7 to 10 is eco.
        // Text from the middle of the second line cannot be mistaken for the first-line rule.
        cursor.setPosition(7);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        item->trigger();
        QCOMPARE(Box(form, "Edit7")->text(), QStringLiteral("eco"));
        Box(form, "Edit5")->setText(QStringLiteral("site"));
        Box(form, "Edit6")->setText(QStringLiteral("me"));
        Click(form, "btn_OK");
        QCOMPARE(Cell(form, 4, 2), QStringLiteral("eco"));
    }

    void typingInTheListSearchesSitesAndLogins_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sites");
        // The expected sites are picked out of this list by index, so it must match the order
        // SaveFiveAccounts writes.
        const QStringList all{"mail.example.org", "почта.рф", "Bank.example.com", "ПОЧТА.ru",
                              "shop"};
        // The text anna is found in two logins, Anna and ANNA.P, and in no site.
        QTest::newRow("a login, either case") << "anna" << QStringList{all[0], all[2]};
        QTest::newRow("capitals") << "BANK" << QStringList{all[2]};
        QTest::newRow("Cyrillic capitals") << "ПОЧ" << QStringList{all[1], all[3]};
        QTest::newRow("Cyrillic, mixed") << "пОчТа" << QStringList{all[1], all[3]};
        QTest::newRow("a Cyrillic login") << "ИВАН" << QStringList{all[1]};
        // Ё has a row of its own because it lies outside the run from А to Я, in Unicode as in
        // code page 1251, so shifting the case by a fixed distance would miss it.
        QTest::newRow("yo") << "Ё" << QStringList{all[4]};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void typingInTheListSearchesSitesAndLogins() {
        QFETCH(QString, typed);
        QFETCH(QStringList, sites);
        TTestServices test;
        SaveFiveAccounts(test.VaultPath());
        TMainForm form(test.Make());
        OpenAccounts(form, test);
        auto* search = Control<QLineEdit>(form, "SearchEdit");
        QVERIFY(search->isHidden());
        QCOMPARE(search->placeholderText(), QStringLiteral("Search sites and logins (Esc closes)"));
        ClickCell(form, 0, 0);
        // The first character opens the box; the rest go to it.
        Type(List(form), typed.left(1));
        QVERIFY(!search->isHidden());
        QCOMPARE(QApplication::focusWidget(), search);
        // For a single character, as with Ё, nothing is left and this sends no keys.
        Type(search, typed.mid(1));
        QCOMPARE(search->text(), typed);
        QCOMPARE(Column(form, 0), sites);
        // The box lies over the list's bottom edge, never over a row it shows.
        QCOMPARE(List(form)->geometry().bottom() + 1, search->geometry().top());

        // Escape clears the text, closes the box and shows every record again.
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(search->isHidden() && search->text().isEmpty());
        QCOMPARE(List(form)->model()->rowCount(), 5);
        QCOMPARE(QApplication::focusWidget(), List(form));
        // Ctrl+F opens it empty.
        QTest::keyClick(List(form), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!search->isHidden() && search->text().isEmpty());
        QCOMPARE(List(form)->model()->rowCount(), 5);
    }

    // While a search is on, every command acts on the record shown, and a save writes them all.
    void theCommandsActOnTheRecordsShown() {
        TTestServices test;
        SaveFiveAccounts(test.VaultPath());
        {
            TMainForm form(test.Make());
            OpenAccounts(form, test);
            ClickCell(form, 0, 0);
            // The whole text goes to the list this time, not only the first character; the rows
            // checked next show that the rest reaches the search as well.
            Type(List(form), QStringLiteral("почта"));
            // Two records match, so shown rows 0 and 1 stand for records 1 and 3. A command that
            // took the shown row for the record index would hit the wrong account.
            QCOMPARE(Column(form, 1), QStringList({"Иван", "bob"}));
            // The menu is the second row's.
            QVERIFY(RightClick(form, CellCentre(form, 1, 0)));
            QCOMPARE(Control<QAction>(form, "N5")->text(), QStringLiteral("Open website ПОЧТА.ru"));
            // Copy and edit the second row shown: the fourth record.
            ClickCell(form, 1, 2);
            Control<QAction>(form, "N1")->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pw4"));
            Control<QAction>(form, "N2")->trigger();
            CellEditor(form)->setText(QStringLiteral("new4"));
            EndEdit(form, Qt::Key_Return);
            // Read from the session rather than the list, so the index is the record's own.
            QCOMPARE(form.Vault().Records()[3].Password, std::string("new4"));
            // Remove the first row shown: the second record.
            ClickCell(form, 0, 0);
            test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Ok);
            Click(form, "btn_Remove");
            // With record 1 gone, bob becomes record 2 and moves to shown row 0; the edited
            // password must move along.
            QCOMPARE(Column(form, 1), QStringList({"bob"}));
            QCOMPARE(Cell(form, 0, 2), QStringLiteral("new4"));
            // A record added while searching shows if it matches.
            Click(form, "btn_AddRecord");
            Box(form, "Edit5")->setText(QStringLiteral("ПочтаНовая"));
            Box(form, "Edit6")->setText(QStringLiteral("eve"));
            Box(form, "Edit7")->setText(QStringLiteral("pw6"));
            Click(form, "btn_OK");
            // Adding a record must leave the search on; ПочтаНовая matches почта because case is
            // ignored.
            QVERIFY(!Control<QWidget>(form, "SearchEdit")->isHidden());
            QCOMPARE(Column(form, 1), QStringList({"bob", "eve"}));
            form.close();
            QVERIFY(test.Dialog->AllShown());
        }
        // Everything is saved, in order, whatever the search showed.
        const TVaultContent saved = LoadVaultFile(test.VaultPath(), Keys);
        std::vector<std::string> logins;
        for (const TCompatibleRecord& entry : saved.Entries) {
            logins.push_back(entry.Login);
        }
        // Иван is gone and eve stands last. The edited record, once at index 3, is now at 2.
        QCOMPARE(logins,
                 (std::vector<std::string>{"Anna", "ANNA.P", "bob", *Utf8ToCp1251("ёжик"), "eve"}));
        QCOMPARE(saved.Entries[2].Password, std::string("new4"));
    }

    // The reasons are written out in order, one to a row of the report, so both languages check
    // the same six findings.
    void checkPasswordsListsWhatToChange_data() {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("English") << TLanguage::English
                                 << QStringList{"the password is empty",
                                                "the password is on the list of common passwords",
                                                "the password is weak",
                                                "another record has the same password",
                                                "another record has the same password",
                                                "the password is weak"};
        QTest::newRow("Russian") << TLanguage::Russian
                                 << QStringList{"пароль пустой",
                                                "пароль есть в списке распространённых",
                                                "пароль слабый",
                                                "такой же пароль есть в другой записи",
                                                "такой же пароль есть в другой записи",
                                                "пароль слабый"};
    }
    void checkPasswordsListsWhatToChange() {
        QFETCH(TLanguage, language);
        QFETCH(QStringList, reasons);
        TTestServices test;
        // Used for two records, so each of them is strong by itself and is reported only for being
        // repeated.
        const std::string strong = "Zq7#mW2!xR9$kL4@";
        SaveVaultFile(test.VaultPath(),
                      {TSecretText(std::string("m")),
                       {{"empty.example", "ann", ""},
                        {"common.example", "bob", "qwerty"},
                        {"one.example", "cat", strong},
                        {"two.example", "dan", strong},
                        {"weak.example", "eve", "abcdabcd"},
                        {"fine.example", "fay", "Tg5$wQ8!pL2#vN6&"}}},
                      Keys);
        TMainForm form(test.Make(language));
        OpenAccounts(form, test);
        QVERIFY(RightClick(form, CellCentre(form, 0, 0)));
        QAction* check = Control<QAction>(form, "mnu_CheckPasswords");
        QVERIFY(check->isVisible());
        check->trigger();
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{1});
        const TReport& report = test.Dialog->Reports.front();
        QCOMPARE(report.Columns.size(), std::size_t{3});
        QCOMPARE(QString::fromStdString(report.Columns[1]),
                 List(form)->model()->headerData(1, Qt::Horizontal).toString());
        QStringList sites;
        QStringList got;
        for (const std::vector<std::string>& row : report.Rows) {
            QCOMPARE(row.size(), std::size_t{3});
            sites << QString::fromStdString(row[0]);
            got << QString::fromStdString(row[2]);
            // Sites, logins and reasons only: no password anywhere in the report.
            for (const std::string& cell : row) {
                // Searching for abcd covers the weak password abcdabcd as well, in full or cut
                // short.
                QVERIFY(cell.find("qwerty") == std::string::npos &&
                        cell.find(strong) == std::string::npos &&
                        cell.find("abcd") == std::string::npos);
            }
        }
        // common.example appears twice because qwerty is both common and weak. fine.example has no
        // finding and is missing, and the records come in vault order.
        QCOMPARE(sites, QStringList({"empty.example", "common.example", "common.example",
                                     "one.example", "two.example", "weak.example"}));
        QCOMPARE(got, reasons);

        // A healthy vault says so in a box of its own.
        for (int removed = 0; removed < 5; ++removed) {
            // Row 0 is removed each time, because the next record moves up into it; after five
            // rounds only the last one is left.
            ClickCell(form, 0, 0);
            test.Dialog->Expect(TDialogKind::Confirm, TDialogAnswer::Ok);
            Click(form, "btn_Remove");
        }
        QCOMPARE(Column(form, 1), QStringList({"fay"}));
        test.Dialog->Expect(TDialogKind::Information);
        check->trigger();
        // Still one report: the healthy vault opened an Information box instead of an empty second
        // report.
        QCOMPARE(test.Dialog->Reports.size(), std::size_t{1});
        QVERIFY(test.Dialog->AllShown());
    }

    void withoutAVaultTheCreateViewLiesAboveTheRecord() {
        TTestServices test;
        TMainForm form(test.Make());
        form.show();
        Control<TResultBox>(form, "GeneredPassText")->SetText(QStringLiteral("Ve1tr@ne"));
        // Without a vault the carried password still prepares a record, under the create view, so
        // both panels are shown at once.
        Control<QAction>(form, "N13")->trigger();
        QVERIFY(Shown(form, "pnl_MasterPass") && Shown(form, "pnl_NewPass"));
        QCOMPARE(Box(form, "Edit7")->text(), QStringLiteral("Ve1tr@ne"));
        Box(form, "Edit9")->setText(QStringLiteral("m"));
        Box(form, "Edit10")->setText(QStringLiteral("m"));
        // The one-letter master password brings up a box of its own, so its answer is queued
        // before OK.
        AcceptWeakMaster(test);
        Click(form, "btn_OK");
        // The master password is made; the prepared record is not added, and waits in its box.
        QVERIFY(Shown(form, "VirtualStringTree1") && !Shown(form, "pnl_NewPass"));
        QCOMPARE(List(form)->model()->rowCount(), 0);
        QCOMPARE(Box(form, "Edit7")->text(), QStringLiteral("Ve1tr@ne"));
    }
};

// Slots run in the order they are declared. Each builds its own form and vault, but the clipboard
// is shared, which is why a slot fills it before reading it.
QTEST_MAIN(AccountsListTest)
#include "accounts_list_test.moc"
