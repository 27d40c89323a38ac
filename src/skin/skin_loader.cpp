#include "skin/skin_loader.h"

#include <QFileInfo>
#include <QPainter>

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
    b->setGeometry(r.width(), 0, r.width(), r.height());
    c->setGeometry(2 * r.width(), 0, r.width(), r.height());
}

// The time text is set in the largest small size that fits its label whole.
void FitText(QLabel* label) {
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
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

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
    scrollUpButton->setGeometry(174, 24, 12, 16);
    scrollDownButton->setGeometry(158, 24, 13, 14);

    // A button is a panel holding its normal, over and pressed pictures.
    const auto button = [w](const char* panel, const char* picture, SkinPicture** states) {
        QWidget* holder = Panel(w, panel);
        for (int i = 0; i < 3; ++i) states[i] = new SkinPicture(holder, qPrintable(QString("%1%2").arg(picture).arg(i + 1)));
        return holder;
    };
    SkinPicture* states[3];
    playPanel = button("playPanel", "play", states);
    std::tie(play1, play2, play3) = std::tuple(states[0], states[1], states[2]);
    stopPanel = button("stopPanel", "stop", states);
    std::tie(stop1, stop2, stop3) = std::tuple(states[0], states[1], states[2]);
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

SkinLoader::SkinLoader(SkinParts& parts) : parts_(parts) {
    connect(&folderWatch_, &SkinFolderWatch::changed, this, &SkinLoader::ReloadFolder);
    // Whoever edits the folder learns why the window did not change.
    connect(this, &SkinLoader::reloadFailed, this, [](const QString& sentence) { MessageBox::Error(sentence); });
}

void SkinLoader::ReloadFolder() {
    try {
        Apply(SkinPackage::Load(folderWatch_.Folder(), QString()));
    } catch (const AppError& e) {
        emit reloadFailed(e.Message() + QStringLiteral(" The skin stays as it was."));
    }
}

void SkinLoader::LoadSkin(const QString& path, const QString& workFolder) {
    const SkinPackage package = SkinPackage::Load(path, workFolder);
    Apply(package);
}

bool SkinLoader::UsesSharpPictures() const { return parts_.window->devicePixelRatioF() > 1; }

void SkinLoader::ShowWindowPicture(bool folded) {
    // The pictures come keyed; the window shows the very same pixels.
    SkinPicture* holder = folded ? parts_.skin2 : parts_.skin;
    if (folded && holder->Image().isNull()) {
        const QRgb key = SkinColor(transparentColor).rgb();
        const QImage picture = FoldedWindowPicture(packageBytes_, key);
        QImage sharp = UsesSharpPictures() ? FoldedWindowPicture(packageBytes_, key, true) : QImage();
        if (sharp.size() != picture.size() * 2) sharp = QImage();
        holder->SetImage(picture, sharp);
    }
    outline_ = folded ? foldedOutline_ : listOutline_;
    parts_.windowPicture->ShowPictureOf(*holder);
    parts_.window->setMask(outline_);
}

void SkinLoader::Apply(const SkinPackage& package) {
    const SkinLayout& l = package.layout;
    SkinParts& p = parts_;
    skinPath = package.path;
    folderWatch_.Watch(QFileInfo(package.path).isDir() ? package.path : QString());

    p.window->setFixedSize(l.window);
    p.windowPicture->resize(l.window);
    // A screen with more device pixels than logical ones draws the sharp
    // twins; others never unpack them.
    const std::map<QString, QImage> sharp = UsesSharpPictures() ? ReadSharpBitmaps(package) : std::map<QString, QImage>();
    const auto show = [&](SkinPicture* picture, const char* bitmap) {
        const auto twin = sharp.find(QString::fromLatin1(bitmap));
        picture->SetImage(package.Bitmap(bitmap), twin == sharp.end() ? QImage() : twin->second);
    };
    show(p.skin, "skin.bmp");
    p.skin2->SetImage(QImage());
    packageBytes_ = package.bytes;
    transparentColor = l.transparentColor;
    listOutline_ = package.outline;
    foldedOutline_ = package.foldedOutline;
    ShowWindowPicture(false);

    p.playerPanel->setGeometry(l.player);
    playerBounds = l.player;
    if (player) {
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
    p.listimageback->setGeometry(l.list.left(), l.list.top() + l.dirup.height(), l.list.width(), l.list.height());
    p.dirup->raise();
    p.scrollPanel->setGeometry(l.scrollbar);

    foldOutLeft = l.foldOut.x();
    foldOutTop = l.foldOut.y();
    foldInLeft = l.foldIn.x();
    foldInTop = l.foldIn.y();
    p.foldHandle->setGeometry(QRect(l.foldOut, l.foldSize));
    listFolded = 0;
    for (QWidget* shown : {p.scrollPanel, static_cast<QWidget*>(p.scrollUpButton), static_cast<QWidget*>(p.scrollDownButton)}) shown->show();

    PlaceButton(p.playPanel, l.play, p.play1, p.play2, p.play3);
    PlaceButton(p.stopPanel, l.stop, p.stop1, p.stop2, p.stop3);
    p.progressPanel->setGeometry(l.progressbar);
    p.timeLabel->setGeometry(l.time);
    FitText(p.timeLabel);
    SetTextColor(p.timeLabel, SkinColor(l.timeLabelColor));
    PlaceButton(p.exitPanel, l.exit, p.next1, p.next2, p.next3);
    PlaceButton(p.menu, l.menu, p.back1, p.back2, p.back3);

    rowTextColor = l.normalColor;
    rowHighlightColor = l.overColor;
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

    emit applied();
}
