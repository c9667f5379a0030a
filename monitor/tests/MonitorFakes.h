#pragma once

// Stand-ins for the window, the engine and the settings file, recording what the monitor asks.

#include "base/SpoolgateError.h"
#include "monitor/IMonitorHost.h"
#include "monitor/IPrintEngine.h"
#include "monitor/TMonitorSettings.h"
#include "monitor/TQueueFaults.h"
#include "monitor/TSpoolFileCheck.h"
#include "monitor/TSpoolgateMonitor.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sg::test {

class FakeHost : public IMonitorHost {
public:
    void StartPrintTimer(int intervalMs) override {
        printTimerOn = intervalMs > 0;
        printInterval = intervalMs;
    }
    void StopPrintTimer() override { printTimerOn = false; }
    void StartSpyTimer(int intervalMs) override {
        spyTimerOn = true;
        spyInterval = intervalMs;
    }
    void StopSpyTimer() override { spyTimerOn = false; }
    void ShowTrayImage(int image) override { trayImage = image; }
    void ProcessMessages() override {
        ++pumps;
        if (onProcessMessages) onProcessMessages();
    }
    void ReportError(const std::string& text) override { errors.push_back(text); }
    void Quit() override { ++quits; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void PostOpenSetup() override { ++setupRequests; }
    void WatchPrintFolders(const TPathList& paths) override { watched = paths; }
    bool IsPrinterInstalled(const std::string& name) override {
        ++printerLookups;
        if (schedulerSilent) throw IoError("the scheduler did not answer", {});
        return installed.count(name) != 0;
    }
    void SetProcessPriority(int value) override { priority = value; }

    bool printTimerOn = false;
    int printInterval = -1;
    bool spyTimerOn = false;
    int spyInterval = -1;
    int trayImage = -1;
    int pumps = 0;
    std::function<void()> onProcessMessages;
    std::vector<std::string> errors;
    int quits = 0;
    bool answer = false;
    std::vector<std::string> warnings;
    std::vector<std::string> questions;
    int setupRequests = 0;
    TPathList watched;
    std::set<std::string> installed;
    bool schedulerSilent = false;  // every printer look-up throws, as a scheduler down or silent
    int printerLookups = 0;
    int priority = -1;
};

class FakeEngine : public IPrintEngine {
public:
    bool PrintFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& file) override {
        if (queues != nullptr) queues->StartFile();
        printed.push_back(fileName);
        paths.push_back(path);
        checked.push_back(file);
        busy = true;
        const bool result = print ? print(fileName) : true;
        busy = false;  // as the engine does at the end of every job
        return result;
    }
    bool Busy() const override { return busy; }
    void SetBusy(bool value) override { busy = value; }
    void SetCancelled(bool value) override { cancelled = value; }
    TTestPrintSettings TestPrintSettings() const override { return settings; }
    void SetTestPrintSettings(const TTestPrintSettings& value) override { settings = value; }
    // The queue faults of the printer system that print sends its jobs through, when it has one.
    std::optional<std::string> FailingQueue() const override {
        return queues != nullptr ? queues->LastFault() : std::nullopt;
    }
    std::optional<std::chrono::milliseconds> QueueWaitLeft(const std::string& queue) const override {
        return queues != nullptr ? queues->WaitLeft(queue) : std::nullopt;
    }
    void ForgetQueueFaults() override {
        if (queues != nullptr) queues->Clear();
    }
    bool SchedulerAwaited() const override { return queues != nullptr && queues->Awaiting(); }

    std::function<bool(const std::string&)> print;
    TQueueFaults* queues = nullptr;
    std::vector<std::string> printed;
    std::vector<TPathRec> paths;
    std::vector<TFileIdentity> checked;  // the file the monitor checked, for each job
    bool busy = false;
    bool cancelled = false;
    TTestPrintSettings settings{true, true, {238, 238, 238, 238, 238}};
};

class FakeStore : public ISettingsStore {
public:
    void Load(TMonitorSettings& out) override {
        ++loads;
        if (onLoad) onLoad();  // what happens while the settings are read
        out = settings;
    }
    void SaveNoPaths() override { ++saves; }

    TMonitorSettings settings;
    std::function<void()> onLoad;
    int loads = 0;
    int saves = 0;
};

// The real check, with answers of the test's own for chosen files.
class FakeCheck : public ISpoolFileCheck {
public:
    TSpoolCheck Check(const std::string& path) override {
        ++looks[path];
        auto it = answers.find(path);
        return it != answers.end() ? it->second : real.Check(path);
    }
    std::map<std::string, TSpoolCheck> answers;
    std::map<std::string, int> looks;  // how often each file was checked
    TSpoolFileCheck real{std::chrono::milliseconds(0)};
};

// A monitor over a scratch program folder with all the stand-ins above.
class MonitorRig : public ::testing::Test {
protected:
    MonitorRig() : monitor(host, engine, store, check, dir.Path()) {}

    // The one active print folder "a/" (code page 852) with its "KTISKU/".
    void UseOneFolder() {
        dir.MakeDir("a/KTISKU");
        TPathRec path;
        path.Path = dir / "a";
        path.CodePage = 852;
        path.Status = 1;
        store.settings.Paths = {path};
    }

    ScratchFolder dir;
    FakeHost host;
    FakeEngine engine;
    FakeStore store;
    FakeCheck check;
    TSpoolgateMonitor monitor;
};

}  // namespace sg::test
