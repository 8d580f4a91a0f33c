/*
 * Turns a fatal signal or an uncaught C++ exception into one JSON report on disk and then lets the
 * process die. install() prepares what the signal path needs while the process is healthy: the
 * paths, the closing part of the report and a separate stack. In a crash, the handler that first
 * sets s_reported captures the stack through a scratch file, puts the text together in a static
 * buffer with Writer and renames the finished file into place. An uncaught exception ends in
 * abort(), so the signal handler runs after it, finds the flag set and only ends the process.
 */
#include "app/lifecycle/CrashHandlers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSettings>
#include <QSysInfo>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace tessary {

namespace {

constexpr int kFatalSignals[] = { SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE };

// Prepared at installation; read-only afterwards.
char s_reportPath[4096];
// Lies beside the report, hence on the same file system, which the rename into place depends on.
char s_partialPath[4096];
char s_tracePath[4096];
// Starts with a comma and ends with the closing brace, so each report must have a field before it
// and nothing after it.
char s_tail[8192]; // ,"appVersion":…,"deviceModel":…}
std::atomic<bool> s_installed { false };
// Set once a report of this crash is written, so the abort that follows an uncaught exception keeps
// the exception's report.
std::atomic<bool> s_reported { false };
// Lets the signal handler run when the ordinary stack is used up, as after endless recursion.
alignas(16) char s_alternateStack[256 * 1024];

// The stack trace copied in, escaped, and the report put together.
char s_traceRaw[48 * 1024];
// Larger than the raw trace because escaping lengthens it: 48 KiB with every character doubled
// would take 96 KiB.
char s_report[160 * 1024];

// Appends to a buffer it does not own and never allocates, so a signal handler can use it. The
// text gets no terminating zero; length says where it ends.
struct Writer
{
    char *buffer;
    size_t capacity;
    size_t length = 0;

    void put(char c)
    {
        // Once capacity - 1 characters are in, further ones are dropped without a sign.
        if (length + 1 < capacity)
            buffer[length++] = c;
    }
    void put(const char *text)
    {
        while (*text)
            put(*text++);
    }
    // As the inside of a JSON string.
    void putEscaped(const char *text, size_t size)
    {
        static const char hex[] = "0123456789abcdef";
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '"' || c == '\\') {
                put('\\');
                put(char(c));
            } else if (c == '\n') {
                put("\\n");
            } else if (c < 0x20) {
                put("\\u00");
                put(hex[c >> 4]);
                put(hex[c & 15]);
            } else {
                // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text intact.
                put(char(c));
            }
        }
    }
    // Takes values from 0 up. Digits are collected last first, filled up with zeros and written in
    // reverse: 7 at width 2 is stored as '7', '0' and comes out as 07. A number wider than the
    // width keeps all its digits.
    void putNumber(long value, int width)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < 20);
        while (count < width)
            digits[count++] = '0';
        while (count > 0)
            put(digits[--count]);
    }
};

// Cuts text that does not fit and always ends it with a zero; the capacity must be at least 1.
void copyInto(char *target, size_t capacity, const QByteArray &text)
{
    const size_t size = std::min(capacity - 1, size_t(text.size()));
    std::memcpy(target, text.constData(), size);
    target[size] = '\0';
}

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm): arithmetic only.
void civilFromDays(long days, long &year, long &month, long &day)
{
    // Counts from 1 March of year 0, so that a leap day is the last day of its year. Day 0 becomes
    // 719468: era 4, day 135080 of the era, year 369 of it, day 306 of the year.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. Day 306 gives month part 10 and day 1, so January; January and
    // February belong to the next calendar year, here 369 + 1600 + 1 = 1970.
    const long monthPart = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthPart + 2) / 5 + 1;
    month = monthPart < 10 ? monthPart + 3 : monthPart - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void putTimestamp(Writer &out)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long seconds = long(now.tv_sec);
    long year = 0, month = 0, day = 0;
    civilFromDays(seconds / 86400, year, month, day);
    // The seconds left after whole days: 90061 is day 1 with 3661 over, written as
    // 1970-01-02T01:01:01Z.
    const long inDay = seconds % 86400;
    out.putNumber(year, 4);
    out.put('-');
    out.putNumber(month, 2);
    out.put('-');
    out.putNumber(day, 2);
    out.put('T');
    out.putNumber(inDay / 3600, 2);
    out.put(':');
    out.putNumber(inDay / 60 % 60, 2);
    out.put(':');
    out.putNumber(inDay % 60, 2);
    out.put('Z');
}

// Fixed literals need no library lookup inside the handler. A signal not listed is written by
// number, as in SIGNAL(3).
void putSignalName(Writer &out, int signalNumber)
{
    switch (signalNumber) {
    case SIGILL:
        out.put("SIGILL");
        return;
    case SIGTRAP:
        out.put("SIGTRAP");
        return;
    case SIGABRT:
        out.put("SIGABRT");
        return;
    case SIGFPE:
        out.put("SIGFPE");
        return;
    case SIGBUS:
        out.put("SIGBUS");
        return;
    case SIGSEGV:
        out.put("SIGSEGV");
        return;
    default:
        out.put("SIGNAL(");
        out.putNumber(signalNumber, 1);
        out.put(')');
    }
}

// The call stack as backtrace_symbols_fd prints it, read back from a scratch file.
size_t captureStack()
{
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    // backtrace_symbols() would allocate its result; the variant used here writes to a descriptor
    // instead, hence the scratch file.
    const int fd = ::open(s_tracePath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A length of 0 makes both handlers leave the stack trace out and still write the report.
    if (fd < 0)
        return 0;
    ::backtrace_symbols_fd(frames, count, fd);
    ::lseek(fd, 0, SEEK_SET);
    size_t length = 0;
    // A read may return less than asked for, so it goes on to the end of the file, an error or a
    // full buffer.
    while (length < sizeof s_traceRaw) {
        const ssize_t got = ::read(fd, s_traceRaw + length, sizeof s_traceRaw - length);
        if (got <= 0)
            break;
        length += size_t(got);
    }
    ::close(fd);
    ::unlink(s_tracePath);
    while (length > 0 && s_traceRaw[length - 1] == '\n')
        --length;
    return length;
}

// Writes the whole file beside the report and renames it into place, so a reader never sees half.
void writeReport(const Writer &out)
{
    const int fd = ::open(s_partialPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    size_t done = 0;
    bool complete = true;
    while (done < out.length) {
        const ssize_t wrote = ::write(fd, out.buffer + done, out.length - done);
        // A short write is carried on from where it stopped. After a failed one the partial file
        // is deleted and an earlier report stays as it was.
        if (wrote <= 0) {
            complete = false;
            break;
        }
        done += size_t(wrote);
    }
    ::close(fd);
    if (complete)
        ::rename(s_partialPath, s_reportPath);
    else
        ::unlink(s_partialPath);
}

void fatalSignalHandler(int signalNumber)
{
    // The exchange lets one caller through, which also keeps the static buffers to a single user;
    // others go straight on to die.
    if (!s_reported.exchange(true)) {
        const size_t traceLength = captureStack();
        Writer out { s_report, sizeof s_report };
        out.put("{\"timestamp\":\"");
        putTimestamp(out);
        out.put("\",\"type\":\"crash\",\"signal\":\"");
        putSignalName(out, signalNumber);
        out.put('"');
        if (traceLength > 0) {
            out.put(",\"stackTrace\":\"");
            out.putEscaped(s_traceRaw, traceLength);
            out.put('"');
        }
        out.put(s_tail);
        writeReport(out);
    }
    // Die of the same signal, as without us.
    struct sigaction fallback
    {
    };
    // The default action must be back before the raise, or this handler would be entered again.
    // The signal is blocked while its handler runs, so the raised one takes effect on return.
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

// Also reached when std::terminate() is called with no exception in flight; the name then stays
// "unknown" and no reason is written.
void uncaughtExceptionHandler()
{
    if (!s_reported.exchange(true)) {
        // Not a signal handler: the exception's name may be worked out with the usual tools.
        QByteArray name = "unknown";
        QByteArray reason;
        bool hasReason = false;
        if (const std::type_info *type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            // Turns a name such as St13runtime_error into std::runtime_error, or keeps the raw one
            // if that fails. The demangled text comes from malloc, hence the free.
            name = status == 0 && demangled ? QByteArray(demangled) : QByteArray(type->name());
            std::free(demangled);
        }
        // Throwing it again is the way to learn whether it is a std::exception, which has a text
        // to give. The flag keeps an empty text apart from none.
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &error) {
                reason = error.what();
                hasReason = true;
            } catch (...) { }
        }
        const size_t traceLength = captureStack();
        Writer out { s_report, sizeof s_report };
        out.put("{\"timestamp\":\"");
        putTimestamp(out);
        out.put("\",\"type\":\"exception\",\"exceptionName\":\"");
        out.putEscaped(name.constData(), size_t(name.size()));
        out.put('"');
        if (hasReason) {
            out.put(",\"exceptionReason\":\"");
            out.putEscaped(reason.constData(), size_t(reason.size()));
            out.put('"');
        }
        if (traceLength > 0) {
            out.put(",\"stackTrace\":\"");
            out.putEscaped(s_traceRaw, traceLength);
            out.put('"');
        }
        out.put(s_tail);
        writeReport(out);
    }
    std::abort();
}

QByteArray jsonString(const QString &text)
{
    // A JSON string literal, quotes included.
    QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // Only an array or object can be a document, so the text is wrapped in an array and the
    // brackets cut off: of the five characters ["x"] the middle three remain.
    return array.mid(1, array.size() - 2);
}

} // namespace

void CrashHandlers::install(const QString &reportPath, const QString &appVersion, const QString &buildNumber,
    const QString &systemVersionText, const QString &deviceModel)
{
    // The bytes the file system uses, as the handlers call open() and rename() directly.
    const QByteArray path = QFile::encodeName(reportPath);
    copyInto(s_reportPath, sizeof s_reportPath, path);
    copyInto(s_partialPath, sizeof s_partialPath, path + ".partial");
    copyInto(s_tracePath, sizeof s_tracePath, path + ".trace");
    const QByteArray tail = ",\"appVersion\":" + jsonString(appVersion) + ",\"buildNumber\":" + jsonString(buildNumber)
        + ",\"macOSVersion\":" + jsonString(systemVersionText) + ",\"deviceModel\":" + jsonString(deviceModel) + "}";
    copyInto(s_tail, sizeof s_tail, tail);

    // The first backtrace() loads its unwinder, which allocates: do that now, not in a crash.
    void *warmUp[4];
    ::backtrace(warmUp, 4);

    stack_t alternate {};
    alternate.ss_sp = s_alternateStack;
    alternate.ss_size = sizeof s_alternateStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = fatalSignalHandler;
    ::sigemptyset(&action.sa_mask);
    // Without this flag the handler would run on the ordinary stack despite the one registered
    // above.
    action.sa_flags = SA_ONSTACK;
    for (int signalNumber : kFatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
    std::set_terminate(uncaughtExceptionHandler);
    // Set last, so isInstalled() turns true only once the handlers are in place.
    s_installed = true;
}

bool CrashHandlers::isInstalled()
{
    return s_installed;
}

QString CrashHandlers::readDeviceModel()
{
    QStringList parts;
    // A file that cannot be read, is blank or repeats the first value adds nothing, so a vendor
    // and product of the same name appear once.
    for (const char *name : { "/sys/devices/virtual/dmi/id/sys_vendor", "/sys/devices/virtual/dmi/id/product_name" }) {
        QFile file(QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly)) {
            const QString value = QString::fromUtf8(file.readAll()).trimmed();
            if (!value.isEmpty() && !parts.contains(value))
                parts.append(value);
        }
    }
    return parts.isEmpty() ? QStringLiteral("Unknown") : parts.join(QLatin1Char(' '));
}

QString CrashHandlers::systemVersion()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
}

QString CrashHandlers::systemName()
{
    QFile release(QStringLiteral("/etc/os-release"));
    if (release.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = release.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // Matches at the start of the line only, so PRETTY_NAME= is passed over.
            if (line.startsWith("NAME=")) {
                QString value = QString::fromUtf8(line.mid(5)).trimmed();
                // The length is checked because a lone quote both starts and ends the value.
                // NAME="Linux" gives Linux.
                if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                    value = value.mid(1, value.size() - 2);
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    // Reached when the file cannot be opened or has no NAME with a value.
    return QSysInfo::kernelType() == QStringLiteral("linux") ? QStringLiteral("Linux") : QSysInfo::kernelType();
}

} // namespace tessary
