#pragma once

namespace trajetix {

// What a run does with an existing result file.
enum class ResultMode {
    Replace,      // the file is created, or emptied (the window's only way)
    Resume,       // its complete rows stay, an incomplete last row goes, the rest is appended
    RetryRefused, // only its refused rows are asked again; a new file replaces it at the end
};

} // namespace trajetix
