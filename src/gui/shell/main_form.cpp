// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QUrl>

#include "core/errors.h"
#include "core/extra_texts.h"
#include "gui/services/qt_text.h"
#include "gui/services/work_area.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"
#include "platform/files.h"
#include "platform/program_title.h"
#include "platform/version_block.h"

namespace {

constexpr int FormWidth = 449;
constexpr int PageHeightSmall = 169;
constexpr int PageHeightLarge = 235;

// The first local file of a drop, with its full path as the system spells it; nothing for a drop
// of web addresses or text.
std::optional<std::string> DroppedFile(const QMimeData* data) {
    if (data == nullptr) {
        return std::nullopt;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return QFile::encodeName(url.toLocalFile()).toStdString();
        }
    }
    return std::nullopt;
}

// Takes a drop as a copy whatever the source proposed: a source that is told "move" may delete
// the file once the drop is over.
void AcceptAsCopy(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace

TMainForm::TMainForm(Services services, QWidget* parent)
    : QWidget(parent), Services_(std::move(services)) {
    setObjectName(QStringLiteral("MainForm"));
    // A fixed border with a minimise button but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    BuildWindow();
    RunHandler([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
    // The pages go while the vault session they work on still exists: an in-cell edit still
    // open then ends through the page, which stores it in the session. The page-change handler
    // no longer runs for pages that are going.
    PageControl1->blockSignals(true);
    Services_.ScreenLock->Watch({});
    delete PageControl1;
}

void TMainForm::BuildWindow() {
    PLACE(PageControl1, QTabWidget, this, 0, 0, FormWidth, PageHeightSmall);
    PageControl1->setIconSize(QSize(16, 16));
    Clipboard = new TClipboard(Services_.Settings.ClipboardClearSeconds, Services_.Later, this);
    Vault_ = std::make_unique<TVaultSession>(
        Services_.VaultPath,
        TVaultKeys{Services_.Settings.RecordKey, Services_.Settings.FileKeyPhrase},
        Services_.Settings.CompatibleVaults ? TVaultFormat::Compatible : TVaultFormat::Strong);
    Vault_->KeepLastSaveIn(Services_.LastSavePath);
    Bar_ = std::make_unique<TButtonBar>(this);
    ResultStrip = new TResultStrip(this, Services_, State_, *Vault_, *Clipboard, Runner());
    TabSheet1 = new TGeneratorPage(Services_, State_, Runner(), *ResultStrip, *this);
    TabSheet2 = new TEncryptionPage(Services_, State_, Runner(), *Clipboard);
    TabSheet4 = new TAccountsPage(Services_, *Vault_, Runner(), *Clipboard, *this);
    TabSheet3 = new TAboutPage(Services_, Runner());
    const std::pair<QWidget*, int> pages[] = {{TabSheet1, Images::TabGenerator},
                                              {TabSheet2, Images::TabEncryption},
                                              {TabSheet4, Images::TabAccounts},
                                              {TabSheet3, Images::TabAbout}};
    for (const auto& [page, image] : pages) {
        PageControl1->addTab(page, ImageListIcon(image), QString());
    }

    // The strip's controls lie on the window, under the pages; its Copy button leads the bar.
    ResultStrip->PlaceControls(*Bar_);
    // The bar's buttons, in the order Tab walks them.
    TabSheet1->PlaceCommands(*Bar_);
    TabSheet2->PlaceCommands(*Bar_, ResultStrip->FileProgress());
    TabSheet4->PlaceCommands(*Bar_);
    BAR_BUTTON(rkGlassButton5, *Bar_, 346, 95);
    rkGlassButton5->SetImageIndex(Images::Exit);

    setWindowIcon(ProgramIcon());
    setStyleSheet(WindowStyleSheet());
    // A file dropped anywhere on the window is the window's, even over a box that takes text.
    setAcceptDrops(true);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->acceptDrops()) {
            child->installEventFilter(this);
        }
    }
    // The pages lie above the strip, so the tall pages cover it.
    PageControl1->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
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
    PlacementTimer = new QTimer(this);
    PlacementTimer->setObjectName(QStringLiteral("PlacementTimer"));
    PlacementTimer->setSingleShot(true);
    PlacementTimer->setInterval(400);
    Handle(PlacementTimer, &QTimer::timeout, &TMainForm::KeepWindowInWorkArea);
    // Timer2 counts from the window's creation. The animation runs only while the Generator
    // page is busy, so the window rests when nothing happens.
    Timer2->start();
    connect(ResultStrip, &TResultStrip::copyNoticeShown, Timer1, qOverload<>(&QTimer::start));

    // The window carries the Russian captions until ApplyCaptions writes the chosen ones; they
    // are its built-in texts, so writing them starts no handler.
    WriteCaptions(CaptionTexts(TLanguage::Russian));

    Handle(PageControl1, &QTabWidget::currentChanged, &TMainForm::PageControl1Change);
    // Cancel in the create view: the About page, whose change handler then runs.
    connect(TabSheet4, &TAccountsPage::aboutPageWanted, PageControl1,
            [this] { PageControl1->setCurrentWidget(TabSheet3); });
    Handle(rkGlassButton5, &QPushButton::clicked, &TMainForm::rkGlassButton5Click);
    connect(ResultStrip, &TResultStrip::addToAccountsChosen, this,
            [this](const QString& password) { RunHandler([&] { AddToAccounts(password); }); });

    // The vault locks on Ctrl+L anywhere in the window, after a while without input, and with
    // the desktop's screen lock or the machine's sleep.
    // Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PgDn, Ctrl+PgUp change pages from any control.
    for (const auto& [keys, step] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* turn = new QShortcut(keys, this);
        turn->setContext(Qt::WindowShortcut);
        connect(turn, &QShortcut::activated, this, [this, step = step] { TurnPage(step); });
    }
    auto* lock = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    lock->setObjectName(QStringLiteral("LockShortcut"));
    lock->setContext(Qt::WindowShortcut);
    connect(lock, &QShortcut::activated, this, &TMainForm::RequestLock);
    IdleWatch_ = new TIdleWatch(Services_.NowMs, Services_.Later, this);
    connect(TabSheet4, &TAccountsPage::vaultOpened, this, [this] {
        IdleWatch_->Start(std::int64_t{Services_.Settings.LockAfterMinutes} * 60000,
                          [this] { TabSheet4->RequestLock(); });
    });
    Services_.ScreenLock->Watch([this] { TabSheet4->RequestLock(); });
    connect(TabSheet4, &TAccountsPage::settled, this, [this] {
        if (CloseWanted_) {
            CloseWanted_ = false;
            QTimer::singleShot(0, this, [this] { close(); });
        }
    });
    SetClientHeight(SingleLayoutHeight);
}

void TMainForm::WriteCaptions(const TCaptionTexts& c) {
    const auto tab = [this, &c](QWidget* page, TCaptionId id) {
        PageControl1->setTabText(PageControl1->indexOf(page), LiteralCaption(CaptionIn(c, id)));
    };
    tab(TabSheet1, TCaptionId::GeneratorTab);
    tab(TabSheet2, TCaptionId::EncryptionTab);
    tab(TabSheet4, TCaptionId::AccountsTab);
    tab(TabSheet3, TCaptionId::AboutTab);
    NameForReaders(PageControl1, ToQString(ExtraText(TExtraText::PagesName, MessageLanguage())));
    TabSheet1->WriteCaptions(c);
    TabSheet2->WriteCaptions(c);
    TabSheet4->WriteCaptions(c);
    TabSheet3->WriteCaptions(c);
    ResultStrip->WriteCaptions(c);
    rkGlassButton5->setText(LiteralCaption(CaptionIn(c, TCaptionId::ExitButton)));
}

void TMainForm::ApplyCaptions() {
    TLanguage language = Services_.SystemLanguage;
    if (language == TLanguage::English) {
        TabSheet1->TrimForNonCyrillicSystem();
    }
    // The switches change the texts only; they never trim or restore the window.
    for (const std::string& argument : Services_.Arguments) {
        if (argument == "/eng") {
            language = TLanguage::English;
        } else if (argument == "/rus") {
            language = TLanguage::Russian;
        }
    }
    WriteCaptions(CaptionTexts(language));
}

void TMainForm::paintEvent(QPaintEvent*) {
    // Where the glass frame would be on other systems (a band behind the tabs and one behind
    // the buttons), a soft gradient with a hairline edge.
    QPainter painter(this);
    const TLookColours& look = LookColours();
    const QRect top(0, 0, width(), 25);
    QLinearGradient topShade(top.topLeft(), top.bottomLeft());
    topShade.setColorAt(0, look.TopBandFrom);
    topShade.setColorAt(1, look.TopBandTo);
    painter.fillRect(top, topShade);
    const QRect bottom(0, height() - 40, width(), 40);
    QLinearGradient bottomShade(bottom.topLeft(), bottom.bottomLeft());
    bottomShade.setColorAt(0, look.BottomBandFrom);
    bottomShade.setColorAt(1, look.BottomBandTo);
    painter.fillRect(bottom, bottomShade);
    painter.setPen(look.BottomBandEdge);
    painter.drawLine(bottom.topLeft(), bottom.topRight());
}

void TMainForm::RunHandler(const std::function<void()>& handler) {
    const std::string title = ProgramTitle;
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

void TMainForm::RequestLock() {
    TabSheet4->RequestLock();
}

void TMainForm::ActivateFromOtherCopy() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TMainForm::FormCreate() {
    State_.CancelRequested = false;

    if (IsReadOnlyFile(Services_.VaultPath)) {
        // The start routine has warned already; the accounts stay out of reach for the run.
        const int index = PageControl1->indexOf(TabSheet4);
        TabSheet4->setEnabled(false);
        PageControl1->setTabEnabled(index, false);
        PageControl1->setTabVisible(index, false);
        ResultStrip->SetAccountsReachable(false);
    }
    TabSheet1->SelectFirstItems();

    Services_.Taskbar->Create();

    std::vector<std::string> versionInfo;
    ReadVersionInfo(Services_.ExecutablePath, versionInfo);
    const QString version = QString::fromStdString(VersionValue(versionInfo, "ProductVersion"));
    const QString title = QString::fromLatin1(ProgramTitle) + QStringLiteral(" v") + version;
    // The window alone carries the version: a display name for the whole program would be added
    // by the platform after every box's and dialog's own title.
    setWindowTitle(title);
    TabSheet3->ShowProduct(QString::fromLatin1(ProgramTitle), version);

    ResultStrip->ResetBars();

    ApplyCaptions();
    // A vault that cannot be read ends the creation here: the window opens all the same.
    TabSheet4->LoadVault();
    TabSheet4->SignInAutomatically(Services_.Language);
    // The first generation; its result is rated at once.
    TabSheet1->Generate();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (!Shown_) {
        Shown_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - rect().center());
        }
        KeepWindowInWorkArea();
    }
    RunHandler([this] { FormShow(); });
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (Shown_) {
        PlacementTimer->start();
    }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (Shown_) {
        PlacementTimer->start();
    }
}

void TMainForm::KeepWindowInWorkArea() {
    // Wayland leaves the place of a window to the compositor alone.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr ||
        QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        return;
    }
    const QRect frame = frameGeometry();
    const QPoint place = KeepInWorkArea(screen->availableGeometry(), frame);
    if (place != frame.topLeft()) {
        move(place);
    }
}

void TMainForm::FormShow() {
    PageControl1Change();
}

void TMainForm::SetClientHeight(int wanted) {
    // The taller list layout takes what the work area leaves at a large scale, down to the
    // single layout's height, whose places are fixed.
    int height = wanted;
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen != nullptr && wanted > SingleLayoutHeight) {
        height = FittingClientHeight(wanted, SingleLayoutHeight, screen->availableGeometry(),
                                     frameGeometry().height() - this->height());
    }
    setFixedSize(FormWidth, height);
    const int delta = height - SingleLayoutHeight;
    // Every button of the bar, the pages' own among them, sits just above the bottom edge.
    Bar_->Follow(delta);
    ResultStrip->FitHeight(delta);
}

void TMainForm::PageControl1Change() {
    QWidget* page = PageControl1->currentWidget();
    const bool generator = page == TabSheet1;
    const bool encryption = page == TabSheet2;
    const bool accounts = page == TabSheet4 && OwnEnabled(TabSheet4);
    ResultStrip->ShowView(generator    ? TStripView::Result
                          : encryption ? TStripView::FileProgress
                                       : TStripView::Nothing);
    TabSheet1->ShowCommands(generator);
    TabSheet2->ShowCommands(encryption);
    if (!accounts) {
        TabSheet4->HideCommands();
    }
    PageControl1->resize(FormWidth, generator || encryption ? PageHeightSmall : PageHeightLarge);
    if (encryption) {
        // The Encryption page's key, taken from the result strip when the user has typed none.
        if (const QString key = ResultStrip->Key(); !key.isEmpty()) {
            TabSheet2->OfferKey(key);
        }
    }
    SetClientHeight(generator && TabSheet1->ShowsList() ? ListLayoutHeight : SingleLayoutHeight);
    if (accounts) {
        // Last: reading the vault may fail, and the page is laid out all the same.
        TabSheet4->PageEntered();
    }
}

std::optional<QString> TMainForm::NewRecordPassword() {
    return TabSheet1->NewRecordPassword();
}

void TMainForm::AddToAccounts(const QString& password) {
    // The page-change handler runs once, whether or not the page was in front.
    if (PageControl1->currentWidget() == TabSheet4) {
        PageControl1Change();
    } else {
        PageControl1->setCurrentWidget(TabSheet4);
    }
    TabSheet4->StartRecordWith(password);
}

void TMainForm::SetGeneratorBusy(bool busy) {
    TabSheet1->setEnabled(!busy);
    if (busy) {
        tmr_Animate->start();
    } else {
        tmr_Animate->stop();
    }
    ResultStrip->SetBusy(busy);
}

void TMainForm::ShowListCancel(bool running) {
    rkGlassButton5->setText(MessageText(running ? TMessageId::Cancel : TMessageId::Exit));
    rkGlassButton5->SetImageIndex(running ? Images::Cancel : Images::Exit);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) {
        AcceptAsCopy(event);
    }
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedFile(event->mimeData())) {
        AcceptAsCopy(event);
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    if (const std::optional<std::string> path = DroppedFile(event->mimeData())) {
        AcceptAsCopy(event);
        TakeDrop(*path);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (const std::optional<std::string> path = DroppedFile(drag->mimeData())) {
            AcceptAsCopy(drag);
            if (type == QEvent::Drop) {
                TakeDrop(*path);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::TakeDrop(const std::string& path) {
    // Once the drop is over, so the program that dragged the file is not kept waiting through a
    // derivation or a box.
    QTimer::singleShot(0, this, [this, path] { HandleDroppedFiles(path); });
}

void TMainForm::HandleDroppedFiles(const std::string& path) {
    QWidget* page = PageControl1->currentWidget();
    try {
        if (page == TabSheet1) {
            TabSheet1->TakeDroppedFile(path);
        } else if (page == TabSheet2) {
            QApplication::processEvents();
            TabSheet2->ChooseFile(path);
        }
    } catch (...) {
        // A drop that goes wrong otherwise than the file mode reports is let go without a word.
    }
}

void TMainForm::TurnPage(int step) {
    const int count = PageControl1->count();
    for (int k = 1; k < count; ++k) {
        const int page = ((PageControl1->currentIndex() + step * k) % count + count) % count;
        if (PageControl1->isTabVisible(page) && PageControl1->isTabEnabled(page)) {
            PageControl1->setCurrentIndex(page);
            return;
        }
    }
}

void TMainForm::rkGlassButton5Click() {
    // While a list is made the button is Cancel.
    if (State_.ListJobActive) {
        TabSheet1->AskToStopList();
        return;
    }
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    RunHandler([this, &canClose] { FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    bool keepOpen = false;
    RunHandler([this, &keepOpen] { FormClose(keepOpen); });
    if (keepOpen) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMainForm::FormCloseQuery(bool& canClose) {
    // A master password's key is being derived, for half a second: the close waits for it,
    // and comes once the page's work is over.
    if (TabSheet4->Busy()) {
        CloseWanted_ = true;
        canClose = false;
        return;
    }
    // A list being made is stopped, if the user agrees, and the window closes either way.
    if (State_.ListJobActive) {
        TabSheet1->AskToStopList();
    }
    if (State_.FileJobActive) {
        const bool encrypting = TabSheet2->Encrypting();
        // A Strong job leaves the file as it was; the older modes' question says what they do.
        const std::string& text =
            TabSheet2->StrongJob()
                ? ExtraText(encrypting ? TExtraText::StrongCancelEncryption
                                       : TExtraText::StrongCancelDecryption,
                            MessageLanguage())
                : Message(encrypting ? TMessageId::CancelEncryption : TMessageId::CancelDecryption);
        const std::string& title = Message(encrypting ? TMessageId::CancelEncryptionTitle
                                                      : TMessageId::CancelDecryptionTitle);
        if (Services_.Dialog->Ask(text, title)) {
            // Nothing else runs: no close handler, no vault save; the file stays as far as the
            // job got, which is what the user has just agreed to.
            Services_.EndProgram(0);
        }
        canClose = false;
    }
}

void TMainForm::FormClose(bool& keepOpen) {
    // Only what this run changed is written; a failed save keeps the window open unless the
    // user chooses to close without it.
    keepOpen = !TabSheet4->SaveAtClose();
}

void TMainForm::Timer1Timer() {
    ResultStrip->EndCopyNotice();
    Timer1->stop();
}

void TMainForm::Timer2Timer() {
    if (Services_.RemoveSplash) {
        Services_.RemoveSplash();
        Services_.RemoveSplash = nullptr;
    }
    Timer2->stop();
}

void TMainForm::tmr_AnimateTimer() {
    ResultStrip->NextAnimationFrame();
}
