// RunningMark: sets a flag while a routine runs and clears it however the routine ends, stopped included.
#pragma once

namespace Velmora::I18n {

class RunningMark {
public:
    explicit RunningMark(bool& flag) : _flag(flag) { _flag = true; }
    ~RunningMark() { _flag = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    bool& _flag;
};

}  // namespace Velmora::I18n
