// The browser half of the web build's culture rules (culture.cpp beside it), over Intl. Both
// take an ICU locale name ("tr_TR") and read it as a BCP 47 tag ("tr-TR"); a name the browser
// refuses falls back to the root rules, as ICU does for a locale it does not know. Results are
// strings allocated with malloc, which the caller frees.
mergeInto(LibraryManager.library, {
  $skyqueueCultureText: function (text) {
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
  },

  skyqueue_lower_in_locale__deps: ['$skyqueueCultureText', 'malloc'],
  skyqueue_lower_in_locale: function (utf8, size, locale) {
    const text = UTF8ToString(utf8, size);
    const tag = UTF8ToString(locale).replace(/_/g, '-');
    let lower;
    try {
      lower = text.toLocaleLowerCase(tag || undefined);
    } catch (e) {
      lower = text.toLowerCase();
    }
    return skyqueueCultureText(lower);
  },

  skyqueue_decimal_separator__deps: ['$skyqueueCultureText', 'malloc'],
  skyqueue_decimal_separator: function (locale) {
    const tag = UTF8ToString(locale).replace(/_/g, '-');
    let separator = '.';
    try {
      const part = new Intl.NumberFormat(tag || undefined).formatToParts(1.5)
        .find((p) => p.type === 'decimal');
      separator = part ? part.value : '.';
    } catch (e) {
      // an unknown tag: the root's "."
    }
    return skyqueueCultureText(separator);
  },
});
