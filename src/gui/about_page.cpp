// The About page: product, version, developer, disclaimer and links.

#include "gui/main_form.h"

// Lays out the labels and pictures of the About page at fixed places on TabSheet3 and makes some
// of them look clickable. It sets looks only and connects no clicks. Label11 and Label39 alone get
// their texts here.
void TMainForm::BuildAboutPage() {
    QWidget* page = TabSheet3;
    PLACE(Image2, QLabel, page, 12, 12, 48, 48);
    PLACE(Label6, QLabel, page, 72, 10, 300, 18);
    QFont bold = Label6->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    Label6->setFont(bold);
    PLACE(Label7, QLabel, page, 72, 32, 84, 16);
    PLACE(Label13, QLabel, page, 160, 32, 200, 16);
    PLACE(Label8, QLabel, page, 72, 50, 84, 16);
    PLACE(Label27, QLabel, page, 160, 50, 200, 16);
    PLACE(Label11, QLabel, page, 72, 72, 80, 16);
    PLACE(Label12, QLabel, page, 160, 72, 90, 16);
    PLACE(Label39, QLabel, page, 256, 72, 90, 16);
    Label11->setText(QStringLiteral("Orlenby"));
    Label39->setText(QStringLiteral("Facebook"));
    // Qt hands out fonts and palettes as read-only values, so each is copied, changed and set
    // back. The colour is the label's own palette's link colour, so it suits the style in use.
    for (QLabel* link : {Label11, Label12, Label39}) {
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Link));
        link->setPalette(p);
        link->setCursor(Qt::PointingHandCursor);
    }
    PLACE(Label9, QLabel, page, 12, 98, 421, 66);
    Label9->setWordWrap(true);
    Label9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PLACE(Image7, QLabel, page, 12, 170, 92, 28);
    Image7->setCursor(Qt::PointingHandCursor);
    PLACE(Image5, QLabel, page, 110, 170, 92, 28);
}
