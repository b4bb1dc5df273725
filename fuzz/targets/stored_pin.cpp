// Fuzz target: the stored PIN as the door reads it back (plain digits or the hashed form).
#include "FuzzInput.h"
#include "parent/PinHash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string stored(fuzz::AsText(data, size));
    PinHash::IsHashedForm(stored);
    PinHash::DigitCount(stored);
    // The hashed form's key stretching is its stated cost, not parsing: only plain forms are compared.
    if (PinHash::IsPlainForm(stored)) PinHash::Matches(stored, "1234");
    return 0;
}
