#pragma once

#include <cstddef>
#include <cstdint>

#include "command/JoinView.h"
#include "core/ByteStreams.h"

// Thrown out of the join when the user has asked to stop it.
struct JoinStopped {};

// Passes a source's blocks on unchanged and tells the view how much has been read, from the
// start of the join on. Throws JoinStopped when the view asks to stop.
class ReadProgress : public ByteSource {
  public:
    ReadProgress(ByteSource& source, uint64_t totalBytes, JoinView& view)
        : m_source(source), m_totalBytes(totalBytes), m_view(view) {
        Report();
    }

    size_t ReadInPlace(size_t capacity, const char*& data) override {
        return Counted(m_source.ReadInPlace(capacity, data));
    }

  private:
    size_t Counted(size_t size) {
        m_bytesRead += size;
        Report();
        return size;
    }

    void Report() {
        if (!m_view.ShowProgress(m_bytesRead, m_totalBytes))
            throw JoinStopped();
    }

    ByteSource& m_source;
    const uint64_t m_totalBytes;
    JoinView& m_view;
    uint64_t m_bytesRead = 0;
};
