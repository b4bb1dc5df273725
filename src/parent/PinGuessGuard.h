// PinGuessGuard: slows down guessing at the PIN door — after FREE_TRIES wrong PINs in a row the keypad
// locks for 30 s, doubling with each further wrong PIN up to 15 min; the count and the lock are kept in
// the preferences on the trusted clock, so neither quitting the app nor setting the device's clock ends a
// lock early. The same guard, under keys of its own, slows down guessing of other codes (the phone's
// pairing codes).
#pragma once

#include <cstdint>

class PinGuessGuard {
public:
    static constexpr int FREE_TRIES = 5;
    static constexpr int FIRST_LOCK_SECONDS = 30;
    static constexpr int MAX_LOCK_SECONDS = 15 * 60;
    static constexpr const char* PP_FAILED_TRIES = "PinDoor.FailedTries";
    // The lock's end on the trusted clock (seconds since 1970, as text) and its length in seconds.
    static constexpr const char* PP_LOCK_END_UTC = "PinDoor.LockEndUtc";
    static constexpr const char* PP_LOCK_SECONDS = "PinDoor.LockSeconds";

    // Where one guard keeps its count and lock.
    struct Keys {
        const char* failedTries = PP_FAILED_TRIES;
        const char* lockEndUtc = PP_LOCK_END_UTC;
        const char* lockSeconds = PP_LOCK_SECONDS;
    };

    // The PIN door's guard.
    PinGuessGuard() = default;
    explicit PinGuessGuard(Keys keys) : _keys(keys) {}

    // Reads the stored count and lock. Within a run the lock runs on the engine's real-time clock; a lock
    // found at start ends at its stored end on the trusted clock (exact within a boot of the device), and
    // after a new boot with the clock set backwards it lasts at most its full length again.
    void Load();
    bool IsLocked() const { return SecondsLeft() > 0; }
    double SecondsLeft() const;
    int FailedTries() const { return _failedTries; }
    // Counts a wrong PIN; from the FREE_TRIES-th in a row on, each one locks the keypad.
    void RecordWrongPin();
    // A right PIN ends the count.
    void RecordRightPin();

private:
    void LockFor(int seconds);

    Keys _keys;
    int _failedTries = 0;
    double _lockEnd = 0;  // on the engine's real-time clock
};
