#pragma once

// The program's one main window: four pages, the result strip and the button bar. The About,
// Encryption and accounts pages are classes of their own; the Generator page and the result
// strip are still built by this class, in their own files.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "generate/generation.h"
#include "gui/about_page.h"
#include "gui/accounts_page.h"
#include "gui/block_bar.h"
#include "gui/encryption_page.h"
#include "gui/long_job.h"
#include "gui/run_state.h"
#include "gui/services.h"
#include "gui/widgets.h"

class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(Services services, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Runs an event handler; an error that escapes it is shown in the stop-icon box and the
    // program goes on. Every handler is connected through this, so no exception reaches Qt.
    void RunHandler(const std::function<void()>& handler);

    // Another copy of the program asked for this window: show it and bring it to the front.
    void ActivateFromOtherCopy();

    // The flags the pages share; the window's own, handed to each page that needs them.
    TRunState& State() { return State_; }
    const TRunState& State() const { return State_; }

    // The client height of the two layouts of the Generator page.
    static constexpr int SingleLayoutHeight = 273;
    static constexpr int ListLayoutHeight = 400;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Handlers of the window as a whole.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void PageControl1Change();
    void rkGlassButton5Click();
    void Timer1Timer();
    void Timer2Timer();
    void tmr_AnimateTimer();
    void ApplyCaptions();

    // Strength rating.
    void GeneredPassTextChange();
    void Label3MouseEnter();
    void Label3MouseLeave();

    // Generator page.
    void Button1Click();
    void cb_ModeSelect();
    void CheckBox10Click();
    void CheckBox9Click();
    void Edit8Change();
    // The generation request of the chosen mode, as the controls hold it now.
    TGenerationRequest GenerationRequest() const;
    void CheckBox7Click();

    // Passwords from files.
    void Edit1Click();
    // Derives the password of a file into the result box; a file that cannot be read throws.
    void DeriveFilePassword(const std::string& path);

    // The result box: copy button and menu.
    void BitBtn1Click();
    void PopupMenu1Popup();
    void N8Click();
    void N16Click();
    void N15Click();
    void N11Click();
    void N10Click();
    // Shows the control group of a mode (0 to 7) and hides the others.
    void ShowModeGroup(int mode);

    // --- Controls, under their names --------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;          // Generator
    TEncryptionPage* TabSheet2 = nullptr;  // Encryption
    TAccountsPage* TabSheet4 = nullptr;    // My accounts
    TAboutPage* TabSheet3 = nullptr;       // About

    // Generator page.
    QLabel* Label14 = nullptr;
    QComboBox* cb_Mode = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label28 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label19 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label15 = nullptr;
    TClickEdit* Edit1 = nullptr;
    QLabel* Label36 = nullptr;
    QLabel* Label37 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label26 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLineEdit* Edit4 = nullptr;

    // The strip below the pages.
    QLabel* img_Anim = nullptr;
    std::array<QLabel*, 6> img_Anim_Frames{};  // img_Anim_0 to img_Anim_5, never shown
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    TResultBox* GeneredPassText = nullptr;
    TBlockBar* StrengthBar = nullptr;
    TBlockBar* FileProgressBar = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image3 = nullptr;

    // The button bar.
    TButton* BitBtn1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* btn_AddRecord = nullptr;
    TButton* btn_ChangeRecord = nullptr;
    TButton* btn_Remove = nullptr;
    TButton* btn_OK = nullptr;
    TButton* btn_Cancel = nullptr;
    TButton* rkGlassButton5 = nullptr;

    // Menus of the result box and of the accounts list.
    QMenu* PopupMenu1 = nullptr;
    QAction* N13 = nullptr;
    QAction* N12 = nullptr;
    QAction* N8 = nullptr;
    QAction* N16 = nullptr;
    QAction* N15 = nullptr;
    QAction* N14 = nullptr;
    QAction* N11 = nullptr;
    QAction* N9 = nullptr;
    QAction* N10 = nullptr;
    QMenu* AdvPopupMenu2 = nullptr;
    QAction* N7 = nullptr;
    QAction* N6 = nullptr;
    QAction* N5 = nullptr;
    QAction* N4 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* tmr_Animate = nullptr;

    // The file-type filters of the open and save dialogs (code page 1251).
    std::string OpenDlgFilter;
    std::string SaveDialog1Filter;

    // --- Shared state of the run ------------------------------------------------------------
    std::string VaultPath;
    // Whether the result box's change handler and the Copy button's click handler are attached;
    // the copy notice detaches both for its one second.
    bool RatingAttached = true;
    bool CopyAttached = true;

    void BuildWindow();
    void BuildGeneratorPage();
    void BuildStripAndButtons();
    void BuildMenus();
    // Gives the tabs, mode items, buttons, menus and pictures their images.
    void ApplyPictures();
    // Writes one caption table into the controls.
    void WriteCaptions(const TCaptionTexts& captions);
    // Closes the gaps the Cyrillic options leave on a system without Cyrillic.
    void TrimForNonCyrillicSystem();
    // Sets the client height and moves what is anchored to the bottom with it.
    void SetClientHeight(int height);
    void SetKeyEditFromResult();
    void ConnectStrengthHandlers();
    void ConnectGeneratorHandlers();
    // A list run: items one after another, events let through once per time slice.
    void RunList(const TGenerationRequest& request);
    // The empty-pool warning: Label3 and the box.
    void WarnEmptyPool();
    void RestoreAfterList(TLongJob& job);
    // Adds the lines made since the last flush to the box, in one change.
    void FlushListLines();
    void ConnectResultBoxHandlers();
    // The Generator page's busy state: content disabled, animation running.
    void SetGeneratorBusy(bool busy);
    void SetLabel3Colour(const QColor& colour);

    // Connects a Qt signal to a handler through RunHandler.
    template <typename Sender, typename Signal>
    void Handle(Sender* sender, Signal signal, void (TMainForm::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    }

    Services Services_;
    TRunState State_;
    bool Shown_ = false;
    // The list run's lines not yet in the box, and how many lines the box holds.
    QString PendingLines_;
    int PendingCount_ = 0;
    int ListLines_ = 0;
};
