#pragma once
// The result codes of Ml1000Trans. Kestrum turns each into its message; the numbers are part of the interface.

namespace palix {

enum ResultCode : int {
    Aborted = -1,
    Success = 0,
    SourceAccessDenied = 2,
    SourceInvalidAccess = 3,
    SourceTooManyOpen = 4,
    SourceNotFound = 5,
    SourceOpenFailed = 6,
    OutputAccessDenied = 7,
    OutputInvalidAccess = 8,
    OutputTooManyOpen = 9,
    OutputPathNotFound = 10,
    OutputOpenFailed = 11,
    OutputWriteFailed = 12,
    HeaderShort = 13,
    ChannelRecordShort = 14,
    NoChannelToExport = 15,
    NoRuns = 16,
    NotADatFile = 17,
    TooManyChannels = 18,
    MiniheaderShort = 19,
    MiniheaderMarkWrong = 20,
    NoMemory = 22,
    ArgumentsInvalid = 23,
    ReadingSetShort = 24,
    ReadingSetTooLong = 25,
    DateFormatInvalid = 27,
    MaxValZero = 28,
    ScaleZero = 29,
    RunTextAccessDenied = 30, // 30..35 mirror 7..12 for the run-text file
    RunTextWriteFailed = 35,
    NotEnoughDiskSpace = 36,
    FixedLayoutLetter = 37,
    CustomLinesChannelType = 38,
};

// The run-text file reports its open and write failures 23 above those of the other output files.
constexpr int RunTextCodeOffset = RunTextAccessDenied - OutputAccessDenied;

} // namespace palix
