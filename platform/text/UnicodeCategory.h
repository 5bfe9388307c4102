#pragma once

#include <cstdint>

namespace Engine {

/// The Unicode general category of a code point, in the order and with the names .NET uses.
enum class UnicodeCategory : std::uint8_t {
    UppercaseLetter,          // Lu
    LowercaseLetter,          // Ll
    TitlecaseLetter,          // Lt
    ModifierLetter,           // Lm
    OtherLetter,              // Lo: Hangul syllables, CJK ideographs and other letters without case
    NonSpacingMark,           // Mn
    SpacingCombiningMark,     // Mc
    EnclosingMark,            // Me
    DecimalDigitNumber,       // Nd
    LetterNumber,             // Nl
    OtherNumber,              // No: circled digits such as U+2460
    SpaceSeparator,           // Zs
    LineSeparator,            // Zl
    ParagraphSeparator,       // Zp
    Control,                  // Cc
    Format,                   // Cf
    Surrogate,                // Cs
    PrivateUse,               // Co
    ConnectorPunctuation,     // Pc
    DashPunctuation,          // Pd
    OpenPunctuation,          // Ps
    ClosePunctuation,         // Pe
    InitialQuotePunctuation,  // Pi
    FinalQuotePunctuation,    // Pf
    OtherPunctuation,         // Po
    MathSymbol,               // Sm
    CurrencySymbol,           // Sc
    ModifierSymbol,           // Sk
    OtherSymbol,              // So
    OtherNotAssigned,         // Cn, and anything that is no code point at all
};

}  // namespace Engine
