/*
 * Finds version resource 1 and scans its bytes in four-byte steps for the fixed file-info block.
 * It then passes three words of the block's file version to setProgramVersion.
 */
#include "app/program_version.h"

#include <windows.h>

#include <cstring>

#include "document/version_text.h"
#include "toolkit/system_services.h"

void readProgramVersion() {
    HINSTANCE module = moduleHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_VERSION));
    if (!found) return;
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    DWORD size = SizeofResource(module, found);
    if (!bytes) return;
    // The fixed part starts with its signature, on a four-byte boundary.
    for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO info;
        std::memcpy(&info, bytes + at, sizeof info);
        // Positions without the signature are skipped; if none matches, the version is left
        // unchanged.
        if (info.dwSignature != 0xFEEF04BD) continue;
        setProgramVersion(HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                          HIWORD(info.dwFileVersionLS));
        return;
    }
}
