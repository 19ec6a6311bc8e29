#pragma once
// Runs an I/O worker (card reading, SRR receiving, and the next ones) on its own thread and stops
// it again. The worker needs a run() slot that loops until requestStop(), and reports by queued
// signals; the thread and the worker are owned here, not by the caller's object tree.

#include <QObject>
#include <QThread>

namespace kestrelon {

inline constexpr int kWorkerStopWaitMs = 3000;

// Moves worker to a new thread (a child of owner) and starts its run().
template <class Worker>
void startOnThread(QThread*& thread, Worker* worker, QObject* owner) {
    thread = new QThread(owner);
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, &Worker::run);
    thread->start();
}

// Asks the worker to stop (its pending read returns at once) and waits a bounded time; both
// pointers are null afterwards. Nothing happens when no thread runs.
template <class Worker>
void stopOnThread(QThread*& thread, Worker*& worker) {
    if (!thread) return;
    worker->requestStop();
    thread->quit();
    if (thread->wait(kWorkerStopWaitMs)) {
        delete worker;
        delete thread;
    } else {
        // Never terminate a thread that holds a port; leave it to end on its own.
        QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    }
    worker = nullptr;
    thread = nullptr;
}

}  // namespace kestrelon
