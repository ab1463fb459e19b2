// AviWriter: the AVI movie writer on Win32 DIB sections, a record with four
// calls in this order: open once; addFrameWithOptions once with a picture of
// the frame size, to fix the stream's rate and format; addFrame for every
// frame; close once. The movie file itself is written by AviMovieWriter
// (formats): uncompressed frames, each the DIB section's header with its
// colour table and its bits. Results are the AVIERR_ codes of Video for
// Windows; the first failure latches (every later add answers AVIERR_ERROR).
#pragma once

#include <mmsystem.h>
#include <vfw.h>
#include <windows.h>

#include <memory>

class AviMovieWriter;

struct AviWriter {
    // Opens the movie file at path (a program path) with the stream's time
    // scale framePeriod; wave (may be null) is kept and never used. Null
    // when the file cannot be created.
    static AviWriter* open(const char* path, int framePeriod, const WAVEFORMATEX* wave);
    // Fixes an uncompressed stream at rate frames per framePeriod seconds
    // from the picture's format; writes no frame. There is no compressor to
    // choose: options, ask and owner are not used, and no dialog is shown.
    // AVIERR_BADHANDLE without a writer, AVIERR_BADPARAM for a picture that
    // is not a DIB section, AVIERR_ERROR once failed, AVIERR_COMPRESSOR when
    // the stream is fixed already.
    static HRESULT addFrameWithOptions(AviWriter* writer, HBITMAP picture,
                                       AVICOMPRESSOPTIONS* options, int rate, BYTE ask, HWND owner);
    // Writes the picture's bits as the next frame (the stream fixed at 1000
    // / framePeriod frames a second when no options call came first).
    static HRESULT addFrame(AviWriter* writer, HBITMAP picture);
    // Finishes the file and frees the record: 0, AVIERR_BADHANDLE without a
    // writer, or AVIERR_FILEWRITE when the file could not be finished.
    static HRESULT close(AviWriter* writer);

    std::unique_ptr<AviMovieWriter> file;
    WAVEFORMATEX waveFormat = {};
    int framePeriod = 0;
};
