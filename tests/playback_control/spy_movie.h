/*
 * Wraps a PlayerMovie so that tests can read what the host told it. SpyOn installs a factory on
 * the player, the factory wraps each movie it makes, and the wrapper logs a start or a variable
 * write before passing it on. The remaining calls go straight through, so the movie behaves as it
 * would unwrapped.
 */
#pragma once

#include "player/player.h"
#include "playback/player_movie.h"

#include <QPair>
#include <QStringList>
#include <memory>

// The real player movie, with every variable the host writes into it recorded
// as "name=value" (in `log`, shared across loads; "load" marks each load).
class SpyMovie : public MovieRuntime {
public:
    SpyMovie(VideoComponent& video, std::shared_ptr<QStringList> log) : movie_(video), log_(std::move(log)) {
        // Signal to signal: a command from the inner movie comes out as this object's own, which
        // is the one the host holds.
        connect(&movie_, &MovieRuntime::FSCommand, this, &MovieRuntime::FSCommand);
    }
    void Start(const FlashVarList& vars) override {
        *log_ << "load";
        // The "start " prefix keeps these apart from later writes, so a search for "name=value"
        // finds only SetVariable calls.
        for (const auto& [name, value] : vars) *log_ << "start " + name + "=" + value;
        movie_.Start(vars);
    }
    void AdvanceFrame() override { movie_.AdvanceFrame(); }
    void SetVariable(const QString& name, const QString& value) override {
        *log_ << name + "=" + value;
        movie_.SetVariable(name, value);
    }
    QString GetVariable(const QString& name) const override { return movie_.GetVariable(name); }
    QSizeF StageSize() const override { return movie_.StageSize(); }
    int FrameRate() const override { return movie_.FrameRate(); }
    void Paint(QPainter& painter) override { movie_.Paint(painter); }
    void PointerMoved(QPointF p) override { movie_.PointerMoved(p); }
    void PointerPressed(QPointF p) override { movie_.PointerPressed(p); }
    void PointerReleased(QPointF p) override { movie_.PointerReleased(p); }
    bool PointerVisible() const override { return movie_.PointerVisible(); }

private:
    PlayerMovie movie_;
    std::shared_ptr<QStringList> log_;
};

// Lets `player` run spied player movies; returns the shared log.
inline std::shared_ptr<QStringList> SpyOn(Player& player) {
    auto log = std::make_shared<QStringList>();
    // The lambda keeps its own shared pointer, so the log lives as long as the factory or a movie
    // needs it.
    player.SetMovieFactory([log](const MovieFile&, VideoComponent& video) -> std::unique_ptr<MovieRuntime> {
        return std::make_unique<SpyMovie>(video, log);
    });
    return log;
}
