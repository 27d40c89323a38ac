// Waiting for a signal: where the wait goes on, and how it ends when the sender goes first.
#include "platform/signal_awaiter.h"
#include "support/process_events_until.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <gtest/gtest.h>

namespace {

struct WaitEnd {
    bool ended = false;
    bool canceled = false;
};

QCoro::Task<> WaitForName(QObject* sender, Resume resume, WaitEnd* end) {
    try {
        Emitted renamed(sender, &QObject::objectNameChanged, resume);
        co_await renamed;
    } catch (const RequestCanceled&) {
        end->canceled = true;
    }
    end->ended = true;
}

TEST(Emitted, GoesOnInsideOrAfterTheEmissionAndEndsCanceledWhenTheSenderGoesFirst) {
    const struct {
        const char* what;
        Resume resume;
        bool senderGoes;  // the sender is destroyed instead of signalling
    } cases[] = {
        {"signal, in the emission", Resume::InEmission, false},
        {"signal, queued", Resume::Queued, false},
        {"sender gone, in its destruction", Resume::InEmission, true},
        {"sender gone, queued", Resume::Queued, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* sender = new QObject;
        WaitEnd end;
        QCoro::Task<> wait = WaitForName(sender, c.resume, &end);
        EXPECT_FALSE(end.ended);
        if (c.senderGoes) {
            delete sender;
        } else {
            sender->setObjectName("first");
            // A later emission finds nobody waiting: the coroutine goes on once.
            sender->setObjectName("second");
        }
        const bool endedInside = end.ended;
        EXPECT_TRUE(ProcessEventsUntil([&] { return end.ended; }, 2000));
        EXPECT_EQ(endedInside, c.resume == Resume::InEmission);
        EXPECT_EQ(end.canceled, c.senderGoes);
        if (!c.senderGoes) {
            sender->setObjectName("third");
            delete sender;
        }
    }
}

}  // namespace
