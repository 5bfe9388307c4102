/*
 * Keeps the table of open connections from which the longest idle one is picked when room is
 * needed. A connection enters in its constructor and leaves in its destructor. Being chosen takes
 * it out of the count until it is destroyed or reports, through KeepAfterAll, that it stays.
 */
#include "platform/web/HttpListenerConnections.h"

namespace Engine::Detail {

HttpListenerConnection::HttpListenerConnection(HttpListenerConnections& table)
    : table_(table), idleSince_(Clock::now().time_since_epoch().count()) {
    table_.Add(*this);
}

HttpListenerConnection::~HttpListenerConnection() {
    table_.Remove(*this);
}

void HttpListenerConnection::KeepAfterAll() {
    table_.Keep(*this);
}

std::size_t HttpListenerConnections::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size() - closing_;
}

std::size_t HttpListenerConnections::Closing() const {
    std::lock_guard lock(mutex_);
    return closing_;
}

bool HttpListenerConnections::CloseOldestIdle() {
    std::shared_ptr<HttpListenerConnection> chosen;
    {
        std::lock_guard lock(mutex_);
        HttpListenerConnection* oldest = nullptr;
        // Starting from the largest value, the strict comparison below also skips busy entries: of
        // 500, 300 and kBusy, 300 wins.
        HttpListenerConnection::Clock::rep oldestSince = HttpListenerConnection::kBusy;
        for (HttpListenerConnection* entry : entries_) {
            const auto since = entry->idleSince_.load(std::memory_order_relaxed);
            if (!entry->closing_ && since < oldestSince) {
                oldest = entry;
                oldestSince = since;
            }
        }
        if (oldest == nullptr)
            return false;
        oldest->closing_ = true;
        ++closing_;
        // Null when the connection is being destroyed already (its destructor waits for this
        // lock to remove it): its descriptor is on its way back anyway.
        chosen = oldest->weak_from_this().lock();
    }
    // Called with the mutex released, because KeepAfterAll, or the destructor if this is the last
    // reference, locks it again.
    if (chosen)
        chosen->CloseToMakeRoom();
    return true;
}

void HttpListenerConnections::Add(HttpListenerConnection& connection) {
    std::lock_guard lock(mutex_);
    connection.index_ = entries_.size();
    entries_.push_back(&connection);
}

void HttpListenerConnections::Remove(HttpListenerConnection& connection) {
    std::lock_guard lock(mutex_);
    if (connection.closing_)
        --closing_;
    // The last entry fills the gap, so removal takes constant time but keeps no order: removing A
    // from A, B, C leaves C, B, with C's index_ now 0.
    HttpListenerConnection* last = entries_.back();
    entries_[connection.index_] = last;
    last->index_ = connection.index_;
    entries_.pop_back();
}

void HttpListenerConnections::Keep(HttpListenerConnection& connection) {
    std::lock_guard lock(mutex_);
    if (connection.closing_) {
        connection.closing_ = false;
        --closing_;
    }
}

}  // namespace Engine::Detail
