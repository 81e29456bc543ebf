/*
 * Hands one model from a worker thread to the caller through a single static record. A joinable
 * thread marks a reading as waiting, and joining it comes before any use of its result.
 */
#include "inspect/model_read_ahead.h"

#include "model/model.h"
#include "platform/files.h"

namespace {

struct Reading {
    std::string path;
    std::thread thread;
    ReadModel read;

    // Destroying a joinable std::thread ends the program, so an untaken reading is waited for
    // here.
    ~Reading() {
        if (thread.joinable()) thread.join();
        delete read.model;
    }
};

Reading& waiting() {
    static Reading reading;
    return reading;
}

}  // namespace

ReadModel readModelFile(const std::string& path, const ModelOptions& options) {
    ReadModel read;
    if (!platform::isRegularFile(path)) return read;
    read.model = new Model(path.c_str(), options, Model::ReadOnly{});
    read.model->planBatchesAhead();
    read.box = fitBoxOf(read.model->modelData);
    read.fit = read.box.fit();
    return read;
}

void startReadingAhead(const std::string& path, const ModelOptions& options) {
    dropReadAhead();
    if (options.messageBoxes) return;
    Reading& reading = waiting();
    reading.path = path;
    // The thread reads the path from the record, which must stay unchanged until the join; the
    // options are copied, as the caller's may be gone.
    reading.thread = std::thread([&reading, options] { reading.read = readModelFile(reading.path, options); });
}

bool takeReadAhead(const std::string& path, ReadModel& read) {
    Reading& reading = waiting();
    if (!reading.thread.joinable() || reading.path != path) return false;
    reading.thread.join();
    read = reading.read;
    // Clearing the record passes ownership on: the destructor would otherwise delete the taken
    // model.
    reading.read = ReadModel();
    return true;
}

// An untaken model has made no display lists, so it can go without a rendering context.
void dropReadAhead() {
    Reading& reading = waiting();
    if (!reading.thread.joinable()) return;
    reading.thread.join();
    delete reading.read.model;
    reading.read = ReadModel();
}
