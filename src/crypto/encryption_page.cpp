// The Encryption page: its controls and its handlers.

#include "app/main_form.h"

// Lays out the file, key and speed rows at fixed positions, with a wrapped information label below
// them whose text starts at the top left.
void TMainForm::BuildEncryptionPage() {
    QWidget* page = TabSheet2;
    PLACE(FileLbl, QLabel, page, 8, 12, 100, 16);
    PLACE(FileEdit, TClickEdit, page, 112, 8, 325, 22);
    PLACE(KeyLbl, QLabel, page, 8, 40, 100, 16);
    PLACE(KeyEdit, QLineEdit, page, 112, 36, 325, 22);
    PLACE(TypeLbl, QLabel, page, 8, 67, 100, 16);
    PLACE(FastOption, QRadioButton, page, 112, 66, 104, 18);
    PLACE(SecureOption, QRadioButton, page, 220, 66, 120, 18);
    // One speed is chosen from the start, so the pair is not left blank.
    SecureOption->setChecked(true);
    PLACE(InfoLbl, QLabel, page, 8, 92, 429, 44);
    InfoLbl->setWordWrap(true);
    InfoLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
