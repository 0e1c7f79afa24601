#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "command/JoinView.h"
#include "toolkit/files/Exceptions.h"

// A window stand-in that records what the join command shows and answers its question.
class FakeView : public JoinView {
  public:
    std::string countText;
    std::deque<bool> answers;  // one per expected question; an unexpected question fails

    std::vector<std::string> statusTexts;
    std::vector<std::string> questions;
    std::vector<std::string> cleanupReports;
    std::vector<std::pair<uint64_t, uint64_t>> progress;  // bytes read, of how many
    size_t countReadLimit = 0;
    // Asks to stop once this many bytes have been read.
    uint64_t stopOnceRead = UINT64_MAX;

    std::string ReadCountText(size_t maxBytes) override {
        countReadLimit = maxBytes;
        return countText.substr(0, maxBytes);
    }
    void SetStatusText(const char* text) override { statusTexts.push_back(text); }
    // Records the question as the user reads it, the name in place of its "%1".
    bool ConfirmOverwrite(const char* question, const std::string& outputName) override {
        std::string shown = question;
        const size_t nameAt = shown.find("%1");
        if (nameAt != std::string::npos)
            shown.replace(nameAt, 2, outputName);
        questions.push_back(shown);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ReportCleanupFailure(const CException& error) override {
        cleanupReports.push_back(error.GetErrorMessage());
    }
    bool ShowProgress(uint64_t bytesRead, uint64_t totalBytes) override {
        progress.emplace_back(bytesRead, totalBytes);
        return bytesRead < stopOnceRead;
    }
};
