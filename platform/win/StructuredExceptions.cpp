/*
 * Keeps one translator pointer per thread; installing one returns the pointer it replaces, so that
 * a caller can put it back.
 */
#include "platform/win/StructuredExceptions.h"

namespace
{
thread_local _se_translator_function t_seTranslator = nullptr;
}

_se_translator_function _set_se_translator(_se_translator_function translator)
{
    _se_translator_function previous = t_seTranslator;
    t_seTranslator = translator;
    return previous;
}

namespace winstub
{
_se_translator_function CurrentSeTranslator()
{
    return t_seTranslator;
}
} // namespace winstub
