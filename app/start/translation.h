#pragma once

// Qt's own dialogs, buttons and context menus in Russian, whatever the system's language: the
// operators read Russian only. True when the translation was found and installed.
bool installRussianTranslation();
