#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class VideoComponent;
struct MovieFile;

using FlashVarList = QList<QPair<QString, QString>>;

// A running movie as the player control hosts it: the control owns the clock,
// the pointer and the screen; the movie owns its variables and its pictures.
class MovieRuntime : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Runs once, right after loading, with the start-up variables (the address
    // of what plays in "url"). The movie shows around a play and opens nothing:
    // the control hands the play to the engine itself.
    virtual void Start(const FlashVarList& startVariables) = 0;
    virtual void AdvanceFrame() = 0;

    virtual void SetVariable(const QString& name, const QString& value) = 0;
    virtual QString GetVariable(const QString& name) const = 0;

    virtual QSizeF StageSize() const = 0;
    virtual int FrameRate() const = 0;
    // `painter` is already scaled to stage units and clipped to the stage.
    virtual void Paint(QPainter& painter) = 0;

    // Pointer positions are in stage units and may lie outside the stage.
    virtual void PointerMoved(QPointF stagePos) = 0;
    virtual void PointerPressed(QPointF stagePos) = 0;
    virtual void PointerReleased(QPointF stagePos) = 0;
    virtual bool PointerVisible() const = 0;

signals:
    // A command for the host (the end of the video, a click on the picture, ...).
    void FSCommand(const QString& command, const QString& args);
};

using MovieFactory =
    std::function<std::unique_ptr<MovieRuntime>(const MovieFile& file, VideoComponent& video)>;
