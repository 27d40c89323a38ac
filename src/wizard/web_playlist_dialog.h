#pragma once

#include "platform/request_slot.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>

class ListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Import web playlist...": the entries of a playlist or channel page, or of
// an RSS/Atom feed, as yt-dlp lists them, become items of a new or chosen
// sub-category, in one save. It never blocks the other windows; the import
// can be cancelled while yt-dlp reads.
class WebPlaylistDialog : public QDialog {
    Q_OBJECT
public:
    explicit WebPlaylistDialog(ListModel& model, QWidget* parent = nullptr);

    // Shows the dialog with the list's categories read fresh.
    // `address`: what the user typed elsewhere, taken into the address field (empty keeps it).
    void Open(const QString& address = QString());
    // "Import": asks yt-dlp, then adds what it listed.
    QCoro::Task<> Import();
    // "Cancel": calls an import off (the list stays as it was), else closes.
    void CancelOrClose();
    bool Importing() const { return request_.Busy(); }
    void MainCategoryChosen();

    QLineEdit* address = nullptr;
    QComboBox* mainCategory = nullptr;
    QRadioButton* existingSubOption = nullptr;
    QComboBox* subCategory = nullptr;
    QRadioButton* newSubOption = nullptr;
    QLineEdit* newSubName = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* status = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    // An import ended: added, cancelled or failed.
    void importEnded();

private:
    void SetBusy(bool busy);

    ListModel& model_;
    QList<int> subSections_;
    RequestSlot request_;
};
