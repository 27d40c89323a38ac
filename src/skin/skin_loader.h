#pragma once

#include "skin/skin_package.h"
#include "skin/skin_folder_watch.h"
#include "skin/skin_picture.h"

#include <QLabel>
#include <QRegion>
#include <functional>
#include <memory>

class QScreen;

// The skinned parts of the main window, by the names the window gives them.
// Panels clip what they hold; hidden pictures only keep bitmaps for drawing.
struct SkinParts {
    explicit SkinParts(QWidget* window);

    QWidget* window;
    SkinPicture* windowPicture;  // the window picture
    SkinPicture* skin;    // list shown
    SkinPicture* skin2;   // list folded in
    QWidget* playerPanel;      // the player's place
    QWidget* Main;        // the list area
    SkinPicture* dirup;
    QLabel* catname;
    SkinPicture* listimageback;
    QWidget* scrollPanel;
    SkinPicture* Scrollbar;
    SkinPicture* scrollTrackCopy;  // clean copy of the scroll track
    SkinPicture* scrollThumb;  // scroll thumb
    SkinPicture* foldHandle;  // fold handle
    SkinPicture* scrollUpButton;  // scroll up
    SkinPicture* scrollDownButton;  // scroll down
    QWidget* playPanel;
    SkinPicture *play1, *play2, *play3;
    QWidget* stopPanel;
    SkinPicture *stop1, *stop2, *stop3;
    QWidget* exitPanel;
    SkinPicture *next1, *next2, *next3;
    QWidget* menu;
    SkinPicture *back1, *back2, *back3;
    QWidget* progressPanel;
    SkinPicture* pbar;
    SkinPicture *pbaroff, *pbaron, *pbarload, *scrub;
    SkinPicture *file, *file2, *item, *item2;
    QLabel* timeLabel;  // time
};

// Sets the text colour of a label or hint (skins give each label its own).
void SetTextColor(QWidget* label, QColor color);

// Applies skin packages to the main window and keeps what the rest of the window
// needs from the skin.
class SkinLoader : public QObject {
    Q_OBJECT
public:
    explicit SkinLoader(SkinParts& parts);

    // Reads the whole package first; only a package that read completely is
    // applied, so a failing one (error naming the package or member) leaves the
    // previous skin and `skinPath` as they were. `workFolder` is "~tmp" in the
    // skins folder.
    void LoadSkin(const QString& path, const QString& workFolder);
    void Apply(const SkinPackage& package);

    // Shows the window picture with the list shown (skin.bmp) or folded in
    // (skin2.bmp) and cuts the window to its outline.
    void ShowWindowPicture(bool folded);
    const QRegion& Outline() const { return outline_; }

    QString skinPath;
    QRect playerBounds;
    int foldOutLeft = 0, foldOutTop = 0, foldInLeft = 0, foldInTop = 0;
    int rowTextColor = 0;
    int rowHighlightColor = 0;
    int listFolded = 0;
    int32_t transparentColor = 0;

    // The player control inside playerPanel, once there is one.
    QWidget* player = nullptr;
    // True while the player movie plays a video: the player comes back after a
    // new skin is applied.
    std::function<bool()> playerShowsVideo;
signals:
    // A package was applied: the list rows are made again for its bitmaps.
    void applied();
    // An applied skin folder changed and no longer reads; the look stays.
    void reloadFailed(const QString& sentence);
    // The window went to a screen of another device pixel ratio, or its
    // screen's ratio changed. The skin's pictures draw themselves for it; a
    // picture put together from them (the scroll bar with its thumb, the
    // progress bar) is to be put together again.
    void screenRatioChanged(qreal ratio);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sharp twin stored as `member` of the applied package, made when
    // first drawn.
    std::shared_ptr<const SharpTwin> SharpTwinOf(const QString& member, QSize plainSize) const;
    // Follows the ratio of the window's screen from the first skin applied on;
    // tells of a new one unless a skin is being applied.
    void FollowScreen(bool applying = false);
    // Applies the watched skin folder again after it changed.
    void ReloadFolder();

    SkinParts& parts_;
    QRegion outline_;  // the one shown
    QRegion listOutline_, foldedOutline_;
    QByteArray packageBytes_;  // of the applied package, for its folded picture
    std::shared_ptr<SharpTwinReader> twinReader_;  // of the applied package
    QString foldedTwin_;  // the folded picture's twin as stored, if there is one
    // An applied skin folder is applied again whenever it changes.
    SkinFolderWatch folderWatch_;
    QScreen* followedScreen_ = nullptr;
    qreal shownRatio_ = 0;  // 0 until a skin is applied
};
