/*
 * Builds the main window in code, connects its signals and rearranges the controls around the tabs
 * when the page changes. BuildWindow creates and connects the widgets first; FormCreate then sets
 * the starting state, writes the captions and triggers a first generation. The handlers connected
 * here run inside RunHandler, which turns an escaping exception into a message box.
 * PageControl1Change decides which of the overlapping strip and bar controls are visible, and
 * SetClientHeight fits the window and its bottom controls to the layout. Cancel requests and the
 * file job's status travel through State_, which the Encryption page also receives.
 */
#include "gui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include "core/errors.h"
#include "gui/image_list.h"
#include "gui/look.h"
#include "gui/qt_text.h"
#include "platform/files.h"

namespace {

constexpr int FormWidth = 449;
// Ends just above the strip, whose topmost controls start at y = 172, so the strip stays visible
// below a small page.
constexpr int PageHeightSmall = 169;
// Reaches over the strip but stops 8 pixels above the button row at y = 243.
constexpr int PageHeightLarge = 235;
constexpr const char* ApplicationName = "Veltrane Viriroza";

// Texts the program itself puts into the result box; none of them is ever a sensible key.
constexpr TMessageId ResultBoxMessages[] = {
    TMessageId::CreatingPassword,    TMessageId::SelectFileForPassword, TMessageId::TypeWords,
    TMessageId::EnterMoreWords,      TMessageId::SelectTheFile,         TMessageId::PasswordCopied,
    TMessageId::ClickGenerateForList};

}  // namespace

namespace {

// Dereferences each entry unchecked, so it may only be given controls that have already been
// built.
void SetShown(std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* widget : widgets) {
        widget->setVisible(visible);
    }
}

}  // namespace

// BuildWindow runs outside RunHandler, so an exception there leaves the constructor and no window
// comes into being. An error in FormCreate is reported in a box instead, and construction still
// completes.
TMainForm::TMainForm(Services services, QWidget* parent)
    : QWidget(parent), Services_(std::move(services)) {
    setObjectName(QStringLiteral("MainForm"));
    // A fixed border with a minimise button but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(ApplicationName));
    BuildWindow();
    RunHandler([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

// The order matters: the three builders must finish before ApplyPictures, which dereferences
// cb_Mode, the buttons and the menu actions. SetClientHeight comes last because it moves the
// buttons, the result box and the strength bar.
void TMainForm::BuildWindow() {
    PLACE(PageControl1, QTabWidget, this, 0, 0, FormWidth, PageHeightSmall);
    PageControl1->setIconSize(QSize(16, 16));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // The page gets RunHandler as a callback, so errors in its own handlers can end in the same
    // message box as the window's.
    TabSheet2 = new TEncryptionPage(
        Services_, State_, [this](const std::function<void()>& handler) { RunHandler(handler); });
    TabSheet4 = new TAccountsPage;
    TabSheet3 = new TAboutPage;
    // This is the order of the tabs on screen, with TabSheet4 before TabSheet3. addTab also makes
    // the tab widget the owner of each page.
    for (QWidget* page :
         std::initializer_list<QWidget*>{TabSheet1, TabSheet2, TabSheet4, TabSheet3}) {
        PageControl1->addTab(page, QString());
    }

    BuildGeneratorPage();
    BuildStripAndButtons();
    BuildMenus();
    ApplyPictures();
    setStyleSheet(WindowStyleSheet());
    // The pages lie above the strip, so the tall pages cover it.
    PageControl1->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Not started here. Timer1Timer stops it on its first tick, so each start gives one delay of a
    // second.
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(600);
    tmr_Animate = new QTimer(this);
    tmr_Animate->setObjectName(QStringLiteral("tmr_Animate"));
    tmr_Animate->setInterval(150);
    Handle(Timer1, &QTimer::timeout, &TMainForm::Timer1Timer);
    Handle(Timer2, &QTimer::timeout, &TMainForm::Timer2Timer);
    Handle(tmr_Animate, &QTimer::timeout, &TMainForm::tmr_AnimateTimer);
    // Timer2 counts from the window's creation; the animation timer runs from the start too.
    Timer2->start();
    tmr_Animate->start();

    // The window carries the Russian captions until ApplyCaptions writes the chosen ones; they
    // are its built-in texts, so writing them starts no handler.
    WriteCaptions(CaptionTexts(TLanguage::Russian));

    ConnectStrengthHandlers();
    ConnectGeneratorHandlers();
    ConnectResultBoxHandlers();
    // Connected only now because QTabWidget already emits currentChanged when its first tab is
    // added, at a time when the strip and the buttons do not exist.
    Handle(PageControl1, &QTabWidget::currentChanged, &TMainForm::PageControl1Change);
    Handle(rkGlassButton5, &QPushButton::clicked, &TMainForm::rkGlassButton5Click);
    SetClientHeight(SingleLayoutHeight);
}

// Several controls share the same place on purpose, such as Label5 over Label2 and Label3, or the
// groups of buttons at the left of the bar; PageControl1Change picks the ones to show. All
// coordinates are for the single layout, 273 high, and SetClientHeight shifts them for the taller
// one.
void TMainForm::BuildStripAndButtons() {
    PLACE(img_Anim, QLabel, this, 8, 172, 16, 16);
    img_Anim->hide();
    // The tag is the index of the frame to show next; tmr_AnimateTimer reads and advances it.
    SetTag(img_Anim, 0);
    for (std::size_t k = 0; k < img_Anim_Frames.size(); ++k) {
        const QString name = QStringLiteral("img_Anim_%1").arg(k);
        // The toLatin1() temporary lives until the end of this statement, so the name pointer is
        // valid only during the call.
        img_Anim_Frames[k] = Place<QLabel>(this, name.toLatin1().constData(), 8, 172, 16, 16);
        img_Anim_Frames[k]->hide();
    }

    // A size smaller than the window's, so the longest crack time and the longest level fit
    // side by side in both languages.
    PLACE(Label2, QLabel, this, 8, 173, 295, 16);
    PLACE(Label3, QLabel, this, 305, 173, 136, 16);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {Label2, Label3}) {
        QFont small = label->font();
        small.setPixelSize(10);
        label->setFont(small);
        label->setText(QStringLiteral("---"));
    }
    PLACE(Label5, QLabel, this, 8, 180, 433, 16);
    Label5->setAlignment(Qt::AlignCenter);

    PLACE(Image4, QLabel, this, 8, 205, 433, 20);
    // Created after Image4 at the same place, so it lies on top of the track, and starts with no
    // width, so no fill is seen.
    PLACE(Image3, QLabel, this, 8, 205, 0, 20);
    Image3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PLACE(GeneredPassText, TResultBox, this, 8, 192, 433, 23);
    GeneredPassText->setFont(FixedPitchFont());
    GeneredPassText->setContextMenuPolicy(Qt::CustomContextMenu);

    PLACE(StrengthBar, TBlockBar, this, 6, 215, 438, 12);
    PLACE(FileProgressBar, TBlockBar, this, 8, 205, 433, 20);
    // The maximum equals the bar's width in pixels and that of the Image4 track, so one position
    // step corresponds to one pixel.
    FileProgressBar->setMaximum(433);
    FileProgressBar->hide();

    constexpr int Top = 243;
    constexpr int Height = 25;
    PLACE(BitBtn1, TButton, this, 8, Top, 150, Height);
    PLACE(Button1, TButton, this, 162, Top, 130, Height);
    // Passes pointers to controls created above; called any earlier, it would hand over null
    // pointers.
    TabSheet2->PlaceCommands(this, {FileProgressBar, Image3, Label5});
    PLACE(btn_AddRecord, TButton, this, 8, Top, 100, Height);
    PLACE(btn_ChangeRecord, TButton, this, 112, Top, 100, Height);
    PLACE(btn_Remove, TButton, this, 216, Top, 100, Height);
    PLACE(btn_OK, TButton, this, 8, Top, 100, Height);
    PLACE(btn_Cancel, TButton, this, 112, Top, 100, Height);
    PLACE(rkGlassButton5, TButton, this, 346, Top, 95, Height);
    // The image index is state as well as picture: rkGlassButton5Click and FormCloseQuery take
    // index 10 to mean that a generation is running.
    rkGlassButton5->SetImageIndex(11);
}

// Actions appear in the order they are added here. They start with empty text, so a new one needs
// a caption as well as an entry in ApplyPictures if it is to have an icon.
void TMainForm::BuildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [](QMenu* menu, const char* name) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    N13 = item(PopupMenu1, "N13");
    N12 = separator(PopupMenu1, "N12");
    N8 = item(PopupMenu1, "N8");
    N16 = item(PopupMenu1, "N16");
    N15 = item(PopupMenu1, "N15");
    N14 = separator(PopupMenu1, "N14");
    N11 = item(PopupMenu1, "N11");
    N9 = separator(PopupMenu1, "N9");
    N10 = item(PopupMenu1, "N10");

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(QStringLiteral("AdvPopupMenu2"));
    N7 = item(AdvPopupMenu2, "N7");
    N6 = separator(AdvPopupMenu2, "N6");
    N5 = item(AdvPopupMenu2, "N5");
    N4 = separator(AdvPopupMenu2, "N4");
    N1 = item(AdvPopupMenu2, "N1");
    N2 = item(AdvPopupMenu2, "N2");
    N3 = item(AdvPopupMenu2, "N3");
}

void TMainForm::ApplyPictures() {
    setWindowIcon(ProgramIcon());
    // Runs parallel to tabImages: entry i of one belongs to entry i of the other. The tab itself
    // is looked up with indexOf, so the order here need not follow the order of the tabs.
    const QWidget* pages[] = {TabSheet1, TabSheet2, TabSheet4, TabSheet3};
    const int tabImages[] = {Images::TabGenerator, Images::TabEncryption, Images::TabAccounts,
                             Images::TabAbout};
    for (int i = 0; i < 4; ++i) {
        PageControl1->setTabIcon(PageControl1->indexOf(pages[i]), ImageListIcon(tabImages[i]));
    }
    for (int mode = 0; mode < cb_Mode->count(); ++mode) {
        cb_Mode->setItemIcon(mode, ImageListIcon(ModeImage(mode)));
    }
    const std::pair<TButton*, int> buttons[] = {
        {BitBtn1, Images::Copy},      {Button1, Images::Generate},
        {btn_AddRecord, Images::Add}, {btn_ChangeRecord, Images::Edit},
        {btn_Remove, Images::Remove}, {btn_OK, Images::Ok},
        {btn_Cancel, Images::Cancel}, {rkGlassButton5, Images::Exit},
    };
    for (const auto& [button, image] : buttons) {
        button->SetImageIndex(image);
    }
    const std::pair<QAction*, int> items[] = {
        {N13, Images::NotSignedIn}, {N8, Images::Copy},       {N16, Images::Paste},
        {N15, Images::Remove},      {N11, Images::SelectAll}, {N10, Images::Save},
        {N7, Images::Add},          {N5, Images::Website},    {N1, Images::Copy},
        {N2, Images::Edit},         {N3, Images::Remove},
    };
    for (const auto& [item, image] : items) {
        item->setIcon(ImageListIcon(image));
    }
    // The hidden labels serve as a store of frames for tmr_AnimateTimer. The array access is
    // unchecked, so AnimationFrameCount must not exceed the six labels.
    for (int k = 0; k < AnimationFrameCount; ++k) {
        img_Anim_Frames[static_cast<std::size_t>(k)]->setPixmap(AnimationFrame(k));
    }
    img_Anim->setPixmap(AnimationFrame(0));
    Image4->setPixmap(ProgressTrackPicture(Image4->size()));
    // Drawn at the size of Image4 because Image3 itself has no width yet. With the picture aligned
    // to the left, widening the label uncovers more of it.
    Image3->setPixmap(ProgressFillPicture(Image4->size()));
}

void TMainForm::paintEvent(QPaintEvent*) {
    // Where the glass frame would be on other systems (a band behind the tabs and one behind
    // the buttons), a soft gradient with a hairline edge.
    QPainter painter(this);
    const QRect top(0, 0, width(), 25);
    QLinearGradient topShade(top.topLeft(), top.bottomLeft());
    topShade.setColorAt(0, QColor(246, 248, 251));
    topShade.setColorAt(1, QColor(232, 237, 243));
    painter.fillRect(top, topShade);
    // Measured from the bottom edge, so it follows the layout: at height 273 the band starts at
    // 233 and the buttons at 243, at height 400 they start at 360 and 370.
    const QRect bottom(0, height() - 40, width(), 40);
    QLinearGradient bottomShade(bottom.topLeft(), bottom.bottomLeft());
    bottomShade.setColorAt(0, QColor(234, 239, 245));
    bottomShade.setColorAt(1, QColor(219, 227, 236));
    painter.fillRect(bottom, bottomShade);
    painter.setPen(QColor(201, 210, 220));
    painter.drawLine(bottom.topLeft(), bottom.topRight());
}

// An exception abandons the rest of the handler, and state already changed is not rolled back.
// VeltraneError is caught first because it can give its text in the current language; other
// exceptions show what() as it is.
void TMainForm::RunHandler(const std::function<void()>& handler) {
    const std::string title = ApplicationName;
    try {
        handler();
    } catch (const VeltraneError& error) {
        Services_.Dialog->Fail(error.Text(Services_.Language.Language), title);
    } catch (const std::exception& error) {
        Services_.Dialog->Fail(error.what(), title);
    } catch (...) {
        Services_.Dialog->Fail("?", title);
    }
}

void TMainForm::ActivateFromOtherCopy() {
    if (isMinimized()) {
        // A plain show() would leave a minimised window minimised.
        showNormal();
    } else {
        show();
    }
    // raise() changes only the stacking order; activateWindow() asks for the keyboard focus as
    // well.
    raise();
    activateWindow();
}

// The signals are already connected, so setting a control here can start its handler. If a step
// throws, the later ones are skipped, including the captions and the first generation.
void TMainForm::FormCreate() {
    ComboBox1->setCurrentIndex(0);
    State_.CancelRequested = false;

    VaultPath = Services_.VaultPath;
    if (IsReadOnlyFile(VaultPath)) {
        // The start routine has warned already; the accounts stay out of reach for the run.
        const int index = PageControl1->indexOf(TabSheet4);
        // PageControl1Change checks the page's own enabled state, while the two calls below keep
        // the user from choosing the tab.
        TabSheet4->setEnabled(false);
        PageControl1->setTabEnabled(index, false);
        PageControl1->setTabVisible(index, false);
    }
    cb_Mode->setCurrentIndex(0);

    Services_.Taskbar->Create();

    const QString version = QStringLiteral(VELTRANE_VERSION);
    const QString title = QString::fromLatin1(ApplicationName) + QStringLiteral(" v") + version;
    // On most platforms Qt appends the display name to a window title that does not end with it.
    // Using the same string for both keeps the name from appearing twice.
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    TabSheet3->ShowProduct(QString::fromLatin1(ApplicationName), version);

    StrengthBar->backgroundColor = Qt::white;
    StrengthBar->setGeometry(6, 215, 438, 12);
    ApplyStrengthLook(*StrengthBar);
    StrengthBar->show();
    FileProgressBar->setPosition(0);
    FileProgressBar->hide();

    ApplyCaptions();
    // The first generation; its result is rated at once.
    Button1Click();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and need no new layout.
    if (event->spontaneous()) {
        return;
    }
    if (!Shown_) {
        Shown_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centres the window on the first show only, so a later one keeps the place the user
            // chose. On a free area of 1920 by 1040 at the origin, a 449 by 273 window goes to 959
            // - 224 = 735 and 519 - 136 = 383.
            move(area.center() - rect().center());
        }
    }
    RunHandler([this] { FormShow(); });
}

void TMainForm::FormShow() {
    PageControl1Change();
}

// Positions are worked out from the base values, not from the current ones, so repeated calls do
// not add up. For height 400 delta is 127: buttons go to y = 370, the box becomes 150 high and the
// strength bar moves to 342. The numbers 243, 23 and 215 must match BuildStripAndButtons.
void TMainForm::SetClientHeight(int height) {
    setFixedSize(FormWidth, height);
    const int delta = height - SingleLayoutHeight;
    // Every button of the bar, the pages' own among them, sits just above the bottom edge.
    for (TButton* button : findChildren<TButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        button->move(button->x(), 243 + delta);
    }
    GeneredPassText->resize(GeneredPassText->width(), 23 + delta);
    StrengthBar->move(StrengthBar->x(), 215 + delta);
    GeneredPassText->setVerticalScrollBarPolicy(delta > 0 ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
    // Lines never wrap; in the taller list layout a line wider than the box can be scrolled to.
    GeneredPassText->setHorizontalScrollBarPolicy(delta > 0 ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
}

// Any page may have been shown before, so a branch cannot rely on what the last one left visible.
// A new control in the strip or the bar has to be considered in each branch.
void TMainForm::PageControl1Change() {
    QWidget* page = PageControl1->currentWidget();
    const std::initializer_list<QWidget*> strip = {Label2, Label3, GeneredPassText, StrengthBar,
                                                   BitBtn1};
    const std::initializer_list<QWidget*> recordButtons = {btn_AddRecord, btn_ChangeRecord,
                                                           btn_Remove};
    if (page == TabSheet1) {
        SetShown(strip, true);
        // The file and inversion modes make their result without the Generate button.
        Button1->setVisible(ModeMakesLists(cb_Mode->currentIndex()));
        SetShown({btn_OK, btn_Cancel, Label5, FileProgressBar}, false);
        TabSheet2->ShowCommands(false);
        PageControl1->resize(FormWidth, PageHeightSmall);
        SetShown(recordButtons, false);
        // The Generator page is disabled while a generation is busy, so returning to it during a
        // run brings the animation back.
        img_Anim->setVisible(!OwnEnabled(TabSheet1));
        // A checked but disabled CheckBox10 does not count, and the window then keeps the single
        // height.
        const bool list = CheckBox10->isChecked() && OwnEnabled(CheckBox10);
        SetClientHeight(list ? ListLayoutHeight : SingleLayoutHeight);
    } else if (page == TabSheet2) {
        SetShown(strip, false);
        SetShown({Button1, FileProgressBar, btn_OK, btn_Cancel}, false);
        SetShown({Label5}, true);
        TabSheet2->ShowCommands(true);
        PageControl1->resize(FormWidth, PageHeightSmall);
        SetKeyEditFromResult();
        SetShown(recordButtons, false);
        SetClientHeight(SingleLayoutHeight);
        img_Anim->hide();
    } else if (page == TabSheet4 && OwnEnabled(TabSheet4)) {
        // OK and Cancel are never hidden here; every other page hides them.
        SetShown(strip, false);
        SetShown({Button1, Label5, FileProgressBar}, false);
        TabSheet2->ShowCommands(false);
        PageControl1->resize(FormWidth, PageHeightLarge);
        SetShown(recordButtons, true);
        // Looked up on each page change, so a vault file that appears or vanishes during the run
        // is noticed.
        const bool vaultExists = QFileInfo::exists(QString::fromStdString(VaultPath));
        // The record buttons stay only with a vault file, a signed-in user and a closed editor. If
        // one of these is missing, OK and Cancel take their place in the bar.
        if (!vaultExists || !State_.SignedIn || TabSheet4->EditorShown()) {
            SetShown(recordButtons, false);
            SetShown({btn_OK, btn_Cancel}, true);
        }
        SetClientHeight(SingleLayoutHeight);
    } else {
        // Reached for the About page and also for a disabled accounts page.
        SetShown(strip, false);
        SetShown({Button1, Label5, FileProgressBar, btn_OK, btn_Cancel}, false);
        TabSheet2->ShowCommands(false);
        PageControl1->resize(FormWidth, PageHeightLarge);
        SetShown(recordButtons, false);
        SetClientHeight(SingleLayoutHeight);
        img_Anim->hide();
    }
}

// A selection wins, even a part of a line. Without one the first line is offered, so a box holding
// twenty passwords gives only the top one.
void TMainForm::SetKeyEditFromResult() {
    const QString selected = GeneredPassText->SelectedText();
    if (!selected.isEmpty()) {
        TabSheet2->OfferKey(selected);
        return;
    }
    // The program's own messages in the box are no password; the key stays empty.
    const QString whole = GeneredPassText->Text();
    // The whole text must match, so a password that merely contains a message is still offered. A
    // new message written to the box needs an entry in ResultBoxMessages, or it would be offered
    // as a key.
    for (const TMessageId entry : ResultBoxMessages) {
        if (whole == MessageText(entry)) {
            return;
        }
    }
    TabSheet2->OfferKey(GeneredPassText->FirstLine());
}

void TMainForm::rkGlassButton5Click() {
    if (rkGlassButton5->ImageIndex() == 10) {
        if (Services_.Dialog->Ask(Message(TMessageId::InterruptGeneration),
                                  Message(TMessageId::InterruptGenerationTitle))) {
            // Only raises the flag; the window stays open and nothing is stopped directly here.
            State_.CancelRequested = true;
        }
        return;
    }
    close();
}

// The exit button also arrives here, through close(). If FormCloseQuery throws before clearing
// canClose, the error is shown and the window still closes.
void TMainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    RunHandler([this, &canClose] { FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    RunHandler([this] { FormClose(); });
    event->accept();
}

void TMainForm::FormCloseQuery(bool& canClose) {
    if (rkGlassButton5->ImageIndex() == 10 &&
        Services_.Dialog->Ask(Message(TMessageId::InterruptGeneration),
                              Message(TMessageId::InterruptGenerationTitle))) {
        State_.CancelRequested = true;
    }
    if (State_.FileJobActive) {
        // The bar's tag tells the direction of the job: 1 is encryption, any other value is taken
        // as decryption.
        const bool encrypting = Tag(FileProgressBar) == 1;
        const std::string& text =
            Message(encrypting ? TMessageId::CancelEncryption : TMessageId::CancelDecryption);
        const std::string& title = Message(encrypting ? TMessageId::CancelEncryptionTitle
                                                      : TMessageId::CancelDecryptionTitle);
        if (Services_.Dialog->Ask(text, title)) {
            // Nothing else runs: no close handler, no vault save; the file stays as far as the
            // job got, which is what the user has just agreed to.
            Services_.EndProgram(0);
        }
        // Declining the question keeps the window open and lets the file job go on.
        canClose = false;
    }
}

void TMainForm::FormClose() {
    // The vault is saved here once the vault exists in this program.
}

void TMainForm::Timer1Timer() {
    // The text goes back before the handlers are attached again, so it is not rated.
    GeneredPassText->SetText(State_.LastCopiedText);
    RatingAttached = true;
    CopyAttached = true;
    // QTimer repeats by default; left running, it would overwrite the box with the last copied
    // text every second.
    Timer1->stop();
}

void TMainForm::Timer2Timer() {
    Timer2->stop();
}

void TMainForm::tmr_AnimateTimer() {
    const int frame = Tag(img_Anim);
    img_Anim->setPixmap(img_Anim_Frames[static_cast<std::size_t>(frame)]->pixmap());
    // The tag runs from 0 to 5 and back to 0, so at 150 ms a frame one round takes 900 ms. The
    // limit 5 is the last index of img_Anim_Frames and has to change with its size.
    SetTag(img_Anim, frame >= 5 ? 0 : frame + 1);
}
