#include "options/options_form.h"

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName("Form5");
    setWindowTitle("Options");
    setFixedSize(703, 347);
}
