#include "wizard/wizard_form.h"

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName("Form4");
    setWindowTitle("Add URL Wizard");
    setFixedSize(528, 376);
}
