/*
 * Builds the widgets of the skinned window once, then dresses them again for each skin applied.
 * LoadSkin and the folder watcher's ReloadFolder both read a complete SkinPackage first and hand
 * it to Apply, which sets places, colours, pictures and the window's outline, and ends by emitting
 * applied. Apply also leaves behind what later calls need: ShowWindowPicture builds the folded
 * picture from the kept package bytes and key colour, and FollowScreen compares ratios with the
 * one recorded there. Finer pictures are passed on as SharpTwin objects that decode only when
 * asked.
 */
#include "skin/skin_loader.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "desktop/message_box.h"
#include "platform/app_error.h"
#include <tuple>

#include "skin/window_outline.h"

namespace {

QWidget* Panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// A button panel shows one of its three state pictures, laid side by side so
// only the first is inside the panel.
void PlaceButton(QWidget* panel, const QRect& r, SkinPicture* a, SkinPicture* b, SkinPicture* c) {
    panel->setGeometry(r);
    a->setGeometry(0, 0, r.width(), r.height());
    // For a button 20 wide the pictures start at 0, 20 and 40, so the second and third lie wholly
    // beyond the panel's right edge and are clipped.
    b->setGeometry(r.width(), 0, r.width(), r.height());
    c->setGeometry(2 * r.width(), 0, r.width(), r.height());
}

// The time text is set in the largest small size that fits its label whole.
void FitText(QLabel* label) {
    // Tries 11, 10, 9 and 8 pixels against the widest text expected and stops at the first that
    // fits. If none does, the loop ends at 7, which is used without being measured.
    QFont font = label->font();
    int size = 11;
    for (; size > 7; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance("00:00:00 / 00:00:00") <= label->width()) break;
    }
    font.setPixelSize(size);
    label->setFont(font);
}

}  // namespace

void SetTextColor(QWidget* label, QColor color) {
    // Changes a copy of the label's own palette, so its other colours stay as they are.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Every widget gets the window or one of its panels as parent, and Qt deletes it with that parent.
// Siblings made later lie above earlier ones, so windowPicture has to come first to stay beneath
// the rest.
SkinParts::SkinParts(QWidget* w) : window(w) {
    windowPicture = new SkinPicture(w, "windowPicture");
    skin = new SkinPicture(w, "skin", false);
    skin2 = new SkinPicture(w, "skin2", false);
    skin->hide();
    skin2->hide();

    playerPanel = Panel(w, "playerPanel");
    playerPanel->setAutoFillBackground(true);
    playerPanel->setPalette(QPalette(Qt::black));
    Main = Panel(w, "Main");
    listimageback = new SkinPicture(w, "listimageback", false);
    dirup = new SkinPicture(w, "dirup");
    catname = new QLabel(w);
    catname->setObjectName("catname");
    catname->setFixedHeight(13);
    QFont small = catname->font();
    small.setPixelSize(11);
    catname->setFont(small);

    scrollPanel = Panel(w, "scrollPanel");
    Scrollbar = new SkinPicture(scrollPanel, "Scrollbar");
    scrollTrackCopy = new SkinPicture(w, "scrollTrackCopy");
    scrollThumb = new SkinPicture(w, "scrollThumb");
    scrollTrackCopy->hide();
    scrollThumb->hide();
    foldHandle = new SkinPicture(w, "foldHandle", false);
    foldHandle->setCursor(Qt::PointingHandCursor);
    scrollUpButton = new SkinPicture(w, "scrollUpButton", false);
    scrollDownButton = new SkinPicture(w, "scrollDownButton", false);
    // These two places are in window coordinates and do not come from the skin: Apply shows the
    // buttons but never moves them.
    scrollUpButton->setGeometry(174, 24, 12, 16);
    scrollDownButton->setGeometry(158, 24, 13, 14);

    // A button is a panel holding its normal, over and pressed pictures.
    const auto button = [w](const char* panel, const char* picture, SkinPicture** states) {
        QWidget* holder = Panel(w, panel);
        for (int i = 0; i < 3; ++i) states[i] = new SkinPicture(holder, qPrintable(QString("%1%2").arg(picture).arg(i + 1)));
        return holder;
    };
    // Each call of button overwrites this array, so its three pointers must be copied into their
    // fields before the next call.
    SkinPicture* states[3];
    playPanel = button("playPanel", "play", states);
    std::tie(play1, play2, play3) = std::tuple(states[0], states[1], states[2]);
    stopPanel = button("stopPanel", "stop", states);
    std::tie(stop1, stop2, stop3) = std::tuple(states[0], states[1], states[2]);
    // The field names differ from the bitmap names here: Apply fills next1 to next3 from the exit
    // bitmaps, and back1 to back3 from the menu bitmaps.
    exitPanel = button("exitPanel", "next", states);
    std::tie(next1, next2, next3) = std::tuple(states[0], states[1], states[2]);
    menu = button("menu", "back", states);
    std::tie(back1, back2, back3) = std::tuple(states[0], states[1], states[2]);

    progressPanel = Panel(w, "progressPanel");
    pbar = new SkinPicture(progressPanel, "pbar");
    pbaroff = new SkinPicture(w, "pbaroff");
    pbaron = new SkinPicture(w, "pbaron");
    pbarload = new SkinPicture(w, "pbarload");
    scrub = new SkinPicture(w, "scrub");
    file = new SkinPicture(w, "file");
    file2 = new SkinPicture(w, "file2");
    item = new SkinPicture(w, "item");
    item2 = new SkinPicture(w, "item2");
    for (QWidget* hidden : {static_cast<QWidget*>(pbaroff), static_cast<QWidget*>(pbaron),
                            static_cast<QWidget*>(pbarload), static_cast<QWidget*>(scrub),
                            static_cast<QWidget*>(file), static_cast<QWidget*>(file2),
                            static_cast<QWidget*>(item), static_cast<QWidget*>(item2)})
        hidden->hide();

    timeLabel = new QLabel("00:00:00 / 00:00:00", w);
    timeLabel->setObjectName("timeLabel");
    timeLabel->setAlignment(Qt::AlignCenter);
    timeLabel->setFont(small);
}

// Keeps a reference to the parts, which must therefore outlive the loader.
SkinLoader::SkinLoader(SkinParts& parts) : parts_(parts) {
    // Told when the window moves to another screen (and, from Qt 6.6, when
    // its screen's ratio changes).
    parts_.window->installEventFilter(this);
    connect(&folderWatch_, &SkinFolderWatch::changed, this, &SkinLoader::ReloadFolder);
    // Whoever edits the folder learns why the window did not change.
    connect(this, &SkinLoader::reloadFailed, this, [](const QString& sentence) { MessageBox::Error(sentence); });
}

bool SkinLoader::eventFilter(QObject* watched, QEvent* event) {
    const bool screen = event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                        || event->type() == QEvent::DevicePixelRatioChange
#endif
        ;
    // A ratio of 0 means no skin has been applied yet, so there is nothing to redraw. The event is
    // only observed here and still goes on to the window.
    if (watched == parts_.window && screen && shownRatio_ != 0) FollowScreen();
    return QObject::eventFilter(watched, event);
}

void SkinLoader::FollowScreen(bool applying) {
    // A screen's own ratio changing is told by its dots-per-inch signals (in
    // Qt 6.4 they notify QScreen::devicePixelRatio): those of the screen the
    // window is on are followed.
    QScreen* screen = parts_.window->screen();
    if (screen != followedScreen_) {
        // Drops the old screen's connections to this loader; otherwise changes on a screen the
        // window has left would still call FollowScreen.
        if (followedScreen_) disconnect(followedScreen_, nullptr, this, nullptr);
        followedScreen_ = screen;
        if (screen) {
            connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { FollowScreen(); });
            connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { FollowScreen(); });
            // Forgets a screen that is gone, so the next call does not disconnect from a dead
            // object.
            connect(screen, &QObject::destroyed, this, [this] { followedScreen_ = nullptr; });
        }
    }
    const qreal ratio = parts_.window->devicePixelRatioF();
    // An unchanged ratio ends here, though the screen's signals have been moved over by now.
    // During Apply the ratio is only recorded, since applied is about to be emitted for the new
    // pictures.
    if (ratio == shownRatio_ || applying) {
        shownRatio_ = ratio;
        return;
    }
    shownRatio_ = ratio;
    // Every picture draws for the ratio it finds when it paints (its finer
    // drawing made then if it was not yet); the outline is handed to the
    // window system again in the new device pixels.
    if (QWindow* handle = parts_.window->windowHandle(); handle && !outline_.isEmpty()) handle->setMask(outline_);
    parts_.window->update();
    emit screenRatioChanged(ratio);
}

void SkinLoader::ReloadFolder() {
    try {
        // The package is read in full before Apply starts, so a folder saved halfway, with a file
        // that does not read, changes nothing in the window.
        Apply(SkinPackage::Load(folderWatch_.Folder(), QString()));
    } catch (const AppError& e) {
        emit reloadFailed(e.Message() + QStringLiteral(" The skin stays as it was."));
    }
}

void SkinLoader::LoadSkin(const QString& path, const QString& workFolder) {
    // An error from Load passes straight to the caller, before Apply has touched anything.
    const SkinPackage package = SkinPackage::Load(path, workFolder);
    Apply(package);
}

std::shared_ptr<const SharpTwin> SkinLoader::SharpTwinOf(const QString& member, QSize plainSize) const {
    // The lambda holds its own share of the reader, so a twin of an earlier skin keeps reading
    // from its own package after Apply has replaced twinReader_.
    return std::make_shared<const SharpTwin>([reader = twinReader_, member, plainSize] {
        QImage sharp = reader->Read(member, plainSize);
        // Drawn 1:1 on a screen of twice the pixels, without a copy.
        if (!sharp.isNull()) sharp.setDevicePixelRatio(2);
        return sharp;
    });
}

void SkinLoader::ShowWindowPicture(bool folded) {
    // The pictures come keyed; the window shows the very same pixels.
    SkinPicture* holder = folded ? parts_.skin2 : parts_.skin;
    // The folded picture is made the first time it is needed and then kept in skin2; Apply empties
    // skin2, so each skin makes its own.
    if (folded && holder->Image().isNull()) {
        const QRgb key = SkinColor(transparentColor).rgb();
        const QImage picture = FoldedWindowPicture(packageBytes_, key);
        holder->SetImage(picture, foldedTwin_.isEmpty() ? nullptr : SharpTwinOf(foldedTwin_, picture.size()));
    }
    // Kept as well as set, because FollowScreen hands the same outline to the window system again
    // when the ratio changes.
    outline_ = folded ? foldedOutline_ : listOutline_;
    parts_.windowPicture->ShowPictureOf(*holder);
    parts_.window->setMask(outline_);
}

// The order matters: the twin reader comes before the first show, and the bytes, key colour and
// outlines before ShowWindowPicture.
void SkinLoader::Apply(const SkinPackage& package) {
    const SkinLayout& l = package.layout;
    SkinParts& p = parts_;
    skinPath = package.path;
    // Only an unpacked folder is watched; for a package file the watcher is given an empty path.
    folderWatch_.Watch(QFileInfo(package.path).isDir() ? package.path : QString());

    p.window->setFixedSize(l.window);
    p.windowPicture->resize(l.window);
    // The sharp twins are unpacked and decoded when a screen with more device
    // pixels than logical ones first draws them, so a plain screen never pays
    // for them, and a window moved to a finer screen later still finds them.
    // Pictures of the same bitmap share one.
    twinReader_ = std::make_shared<SharpTwinReader>(package.bytes, SkinColor(l.transparentColor).rgb());
    const auto folded = package.sharpMembers.find(QStringLiteral("skin2.bmp"));
    foldedTwin_ = folded == package.sharpMembers.end() ? QString() : folded->second;
    std::map<QString, std::shared_ptr<const SharpTwin>> twins;
    const auto show = [&](SkinPicture* picture, const char* bitmap) {
        const QString name = QString::fromLatin1(bitmap);
        const QImage& plain = package.Bitmap(bitmap);
        // A reference into the map, so the twin made for one picture is found by the next with the
        // same bitmap: Scrollbar and scrollTrackCopy share one, as do pbar and pbaroff. It stays
        // null when the package has no sharp member for the bitmap.
        std::shared_ptr<const SharpTwin>& twin = twins[name];
        const auto member = package.sharpMembers.find(name);
        if (!twin && member != package.sharpMembers.end()) twin = SharpTwinOf(member->second, plain.size());
        picture->SetImage(plain, twin);
    };
    show(p.skin, "skin.bmp");
    // Clears the previous skin's folded picture; ShowWindowPicture would otherwise find it and not
    // build the new one.
    p.skin2->SetImage(QImage());
    packageBytes_ = package.bytes;
    transparentColor = l.transparentColor;
    listOutline_ = package.outline;
    foldedOutline_ = package.foldedOutline;
    ShowWindowPicture(false);
    // Records the ratio without emitting screenRatioChanged. From here on shownRatio_ is no longer
    // 0, and eventFilter starts to react to screen changes.
    FollowScreen(true);

    p.playerPanel->setGeometry(l.player);
    playerBounds = l.player;
    if (player) {
        // The player is resized while hidden and comes back, with the focus, only if
        // playerShowsVideo is set and returns true.
        player->hide();
        player->setGeometry(0, 0, l.player.width(), l.player.height());
        if (playerShowsVideo && playerShowsVideo()) {
            player->update();
            player->show();
            player->setFocus();
        }
    }

    p.Main->setGeometry(l.list);
    p.dirup->setGeometry(l.dirup);
    // The list background starts below dirup: with the list's top at 40 and dirup 20 high, it
    // starts at 60. It is a child of the window, so these are window coordinates.
    p.listimageback->setGeometry(l.list.left(), l.list.top() + l.dirup.height(), l.list.width(), l.list.height());
    p.dirup->raise();
    p.scrollPanel->setGeometry(l.scrollbar);

    foldOutLeft = l.foldOut.x();
    foldOutTop = l.foldOut.y();
    foldInLeft = l.foldIn.x();
    foldInTop = l.foldIn.y();
    p.foldHandle->setGeometry(QRect(l.foldOut, l.foldSize));
    // A new skin starts with the list shown, matching ShowWindowPicture(false) above and the
    // handle at its foldOut place. The scroll parts are shown again for the same reason.
    listFolded = 0;
    for (QWidget* shown : {p.scrollPanel, static_cast<QWidget*>(p.scrollUpButton), static_cast<QWidget*>(p.scrollDownButton)}) shown->show();

    PlaceButton(p.playPanel, l.play, p.play1, p.play2, p.play3);
    PlaceButton(p.stopPanel, l.stop, p.stop1, p.stop2, p.stop3);
    p.progressPanel->setGeometry(l.progressbar);
    p.timeLabel->setGeometry(l.time);
    // Must follow setGeometry, because the size is chosen from the label's new width.
    FitText(p.timeLabel);
    SetTextColor(p.timeLabel, SkinColor(l.timeLabelColor));
    PlaceButton(p.exitPanel, l.exit, p.next1, p.next2, p.next3);
    PlaceButton(p.menu, l.menu, p.back1, p.back2, p.back3);

    rowTextColor = l.normalColor;
    rowHighlightColor = l.overColor;
    // The label begins 6 pixels inside dirup's right edge. With dirup at 10 and 30 wide and a list
    // 200 wide, it starts at 34 and is 176 wide, ending at 210, the list's right edge if both
    // start at 10.
    p.catname->setGeometry(l.dirup.left() + l.dirup.width() - 6, l.dirup.top() + 3,
                           l.list.width() - l.dirup.width() + 6, p.catname->height());
    SetTextColor(p.catname, SkinColor(l.backLabelColor));

    const struct {
        SkinPicture* picture;
        const char* bitmap;
    } pictures[] = {
        {p.play1, "play1.bmp"},   {p.play2, "play2.bmp"},          {p.play3, "play3.bmp"},
        {p.stop1, "stop1.bmp"},   {p.stop2, "stop2.bmp"},          {p.stop3, "stop3.bmp"},
        {p.next1, "exit1.bmp"},   {p.next2, "exit2.bmp"},          {p.next3, "exit3.bmp"},
        {p.back1, "menu1.bmp"},   {p.back2, "menu2.bmp"},          {p.back3, "menu3.bmp"},
        {p.Scrollbar, "scrollbar.bmp"}, {p.scrollTrackCopy, "scrollbar.bmp"}, {p.scrollThumb, "scrubber.bmp"},
        {p.file, "file.bmp"},     {p.file2, "file0.bmp"},          {p.item, "item.bmp"},
        {p.item2, "item0.bmp"},   {p.pbar, "progbar.bmp"},         {p.pbaroff, "progbar.bmp"},
        {p.pbaron, "progbarfull.bmp"}, {p.pbarload, "progbarloaded.bmp"}, {p.scrub, "progbarscrub.bmp"},
        {p.dirup, "dirup.bmp"},
    };
    for (const auto& entry : pictures) show(entry.picture, entry.bitmap);

    // Emitted last, so that receivers find the new places, colours and pictures already set.
    emit applied();
}
