#ifndef TESTS_SUPPORT_SESSIONFIXTURE_H
#define TESTS_SUPPORT_SESSIONFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

using engine::test::LogCapture;
using engine::test::TempDir;

// The real game, headless, on the real content (or another content folder), with preferences in a
// temporary folder and the trace captured.
class SessionFixture {
public:
    explicit SessionFixture(std::filesystem::path contentDir = std::filesystem::path(NS_SOURCE_DIR) /
                                                               "content",
                            const std::string& systemLocale = "en_US.UTF-8",
                            std::function<std::unique_ptr<engine::RenderDevice>()> renderDevice = {}) {
        app::SessionConfig config;
        config.renderDevice = std::move(renderDevice);
        config.contentDir = std::move(contentDir);
        config.prefsDir = prefs_.Path();
        config.soundsDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "sounds";
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        config.localeSource = [systemLocale] { return std::vector<std::string>{systemLocale}; };
        config.urlOpener = [this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        };
        session_ = std::make_unique<app::Session>(config);
        session_->GetTrace().SetOutput(&trace_);
    }

    // Writes prefs.json before the session is made (call through PrefsDir and a new fixture).
    const std::filesystem::path& PrefsDir() const { return prefs_.Path(); }

    app::Session& Session() { return *session_; }
    engine::World& World() { return session_->GetWorld(); }

    void Load() { session_->LoadFirstScene(); }
    void Frames(int count, double dt = 0.02) {
        for (int i = 0; i < count; ++i) {
            session_->Frame(dt);
        }
    }
    // Runs frames until the game state is `state`, at most `limit` frames; true when reached.
    template <typename Predicate>
    bool FramesUntil(Predicate done, int limit = 1000, double dt = 0.02) {
        for (int i = 0; i < limit && !done(); ++i) {
            session_->Frame(dt);
        }
        return done();
    }

    // The trace lines written so far, parsed.
    std::vector<nlohmann::json> Trace() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    std::vector<nlohmann::json> TraceEvents(std::string_view name) const {
        std::vector<nlohmann::json> found;
        for (auto& line : Trace()) {
            if (line["ev"] == name) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> openedUrls;

private:
    TempDir prefs_{"nightshift-prefs"};
    std::ostringstream trace_;
    std::unique_ptr<app::Session> session_;
};

}  // namespace testing_support

#endif
