// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/about_page.h"

#include "core/extra_texts.h"

#include "gui/services/qt_text.h"
#include "gui/services/services.h"
#include "gui/widgets/image_list.h"
#include "gui/widgets/look.h"
#include "gui/widgets/widgets.h"

// Lays out the page's labels, links and plates at fixed places and turns a click on a link or on
// the donation plate into an opened address. The constructor makes the widgets and connects the
// clicks, which run through RunHandler_. ShowProduct and WriteCaptions fill in most texts
// afterwards, so a language change only needs WriteCaptions again. Addresses are read from
// Services_.Settings at the click, so a changed setting needs no new page.
TAboutPage::TAboutPage(Services& services, THandlerRunner runHandler)
    : Services_(services), RunHandler_(std::move(runHandler)) {
    setObjectName(QStringLiteral("TabSheet3"));
    PLACE(Image2, QLabel, this, 12, 12, 48, 48);
    PLACE(Label6, QLabel, this, 72, 10, 300, 18);
    // A changed copy of the label's own font, so only the weight and the pixel size differ from
    // the page's other texts.
    QFont bold = Label6->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    Label6->setFont(bold);
    PLACE(Label7, QLabel, this, 72, 32, 84, 16);
    PLACE(Label13, QLabel, this, 160, 32, 200, 16);
    PLACE(Label8, QLabel, this, 72, 50, 84, 16);
    PLACE(Label27, QLabel, this, 160, 50, 200, 16);
    PLACE(Label11, TClickLabel, this, 72, 72, 80, 16);
    PLACE(Label12, TClickLabel, this, 160, 72, 90, 16);
    PLACE(Label39, TClickLabel, this, 256, 72, 90, 16);
    // These two texts are the same in every language; Label12 gets its text from WriteCaptions.
    Label11->setText(QStringLiteral("Orlenby"));
    Label39->setText(QStringLiteral("Facebook"));
    for (QLabel* link : {Label11, Label12, Label39}) {
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, LookColours().Link);
        link->setPalette(p);
    }
    PLACE(Label9, QLabel, this, 12, 98, 421, 66);
    Label9->setWordWrap(true);
    Label9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PLACE(Image7, TClickLabel, this, 12, 170, 92, 28);
    PLACE(Image5, QLabel, this, 110, 170, 92, 28);

    Image2->setPixmap(ProgramPicture(48));
    // The plates are made to the size of their labels, so this must come after the labels are
    // placed.
    Image7->setPixmap(DonationPicture(Image7->size()));
    Image5->setPixmap(BadgePicture(Image5->size()));

    ConnectHandler(Label11, &TClickLabel::clicked, this, RunHandler_, &TAboutPage::Label11Click);
    ConnectHandler(Label12, &TClickLabel::clicked, this, RunHandler_, &TAboutPage::Label12Click);
    ConnectHandler(Label39, &TClickLabel::clicked, this, RunHandler_, &TAboutPage::Label39Click);
    ConnectHandler(Image7, &TClickLabel::clicked, this, RunHandler_, &TAboutPage::Image7Click);
}

void TAboutPage::Label11Click() {
    Services_.OpenAddress(ToQString(Services_.Settings.SiteAddress));
}

void TAboutPage::Label12Click() {
    Services_.OpenAddress(ToQString(Services_.Settings.VkontakteAddress));
}

void TAboutPage::Label39Click() {
    Services_.OpenAddress(ToQString(Services_.Settings.FacebookAddress));
}

void TAboutPage::Image7Click() {
    Services_.OpenAddress(ToQString(DonationAddress(Services_.Settings)));
}

void TAboutPage::ShowProduct(const QString& name, const QString& version) {
    // WriteCaptions touches neither of these labels, so the name and version survive a change of
    // language.
    Label6->setText(name);
    Label13->setText(version);
}

void TAboutPage::WriteCaptions(const TCaptionTexts& c) {
    const auto text = [&c](TCaptionId id) { return ToQString(CaptionIn(c, id)); };
    Label7->setText(text(TCaptionId::VersionLabel));
    Label8->setText(text(TCaptionId::DeveloperLabel));
    Label9->setText(text(TCaptionId::Warranty));
    Label12->setText(text(TCaptionId::DeveloperLink));
    Label27->setText(text(TCaptionId::DeveloperName));
    // The links take the focus through their focus child, which the screen reader names.
    for (TClickLabel* link : {Label11, Label12, Label39}) {
        // Done after the texts are set above, so the reader's name is the link's text in the new
        // language.
        NameForReaders(link->FocusTaker(), link->text());
    }
    // The plate is a picture without text, so its name comes from the text tables.
    NameForReaders(Image7->FocusTaker(),
                   ToQString(ExtraText(TExtraText::DonateName, MessageLanguage())));
}
