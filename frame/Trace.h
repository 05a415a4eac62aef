#pragma once
// The library's two trace levels.
//
// The ordinary trace (entry, exit, progress) exists only in builds configured with
// -DNXR_ENABLE_TRACE=ON; otherwise NXR_TRACE expands to nothing and its arguments are
// never evaluated. It goes to the "nexaro.trace" logging category at debug level.
//
// The error trace is always on. Each line is exactly "[" + class + "." + routine + "] " +
// message + CR LF, written to the process's debug output (stderr) through the
// "nexaro.error" logging category: QT_LOGGING_RULES="nexaro.error=false" silences it and
// a message handler installed with qInstallMessageHandler receives it for redirection.
// User names and passwords are scrubbed from every line.

#include "frame/Export.h"

#include <QLoggingCategory>
#include <QString>

NXR_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcNxrError)
NXR_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcNxrTrace)

    namespace nxr
{

    // Writes text exactly as given (it carries its own CR LF) to the debug output through the
    // "nexaro.error" category. Never throws, never fails.
    NXR_EXPORT void debugOutput(const QString& text) noexcept;

    // Writes one error-trace line. Never throws, never fails.
    NXR_EXPORT void errorTrace(const QString& className, const QString& routine,
                               const QString& message) noexcept;

    // Control characters as visible marks ("<CR>", "<LF>", "<NUL>", "<1B>"), so that a text
    // stays on one line whatever names it carries.
    NXR_EXPORT QString escapeControlCharacters(const QString& text);

    // The exact line the error trace writes (without the logging machinery), credentials
    // scrubbed, control characters escaped: always one line ending in CR LF.
    NXR_EXPORT QString errorTraceLine(const QString& className, const QString& routine,
                                      const QString& message);

    // Removes user names and passwords from a text: "scheme://user:pass@host" keeps only the
    // scheme and host, "PASS secret" and "USER name" lose their argument, and texts given in
    // `secrets` (for example the password a routine was called with) are masked wherever they stand.
    NXR_EXPORT QString scrubCredentials(QString text, const QStringList& secrets = {});

    NXR_EXPORT void ordinaryTrace(const QString& className, const QString& routine, const QString& message);

} // namespace nxr

#if defined(NXR_ENABLE_TRACE)
#define NXR_TRACE(className, routine, message) ::nxr::ordinaryTrace((className), (routine), (message))
#else
#define NXR_TRACE(className, routine, message)                                                               \
    do {                                                                                                     \
    } while (false)
#endif
