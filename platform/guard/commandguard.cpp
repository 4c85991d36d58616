/*
 * Shows the text of any error a command handler lets escape in an error message box, captioned by
 * the one caption set for the whole program.
 */
#include "platform/guard/commandguard.h"

#include "platform/dialogs/dialogservice.h"
#include "platform/shared/apperror.h"

namespace {

QString &guardCaption()
{
    static QString caption;
    return caption;
}

void report(const QString &text)
{
    DialogService::instance().messageBox(text, guardCaption(), DialogService::Icon::Error,
                                         DialogService::Buttons::Ok);
}

} // namespace

void setGuardCaption(const QString &caption)
{
    guardCaption() = caption;
}

bool runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &e) {
        report(e.text());
    } catch (const std::exception &e) {
        // Other standard exceptions show what() read in the local 8-bit encoding; thrown types of
        // any other kind pass through.
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
