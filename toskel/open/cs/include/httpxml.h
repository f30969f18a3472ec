/*
 * Entity escaping of the five XML special characters and extraction of the
 * text between a start tag and its end tag.
 */
#ifndef HTTPXML_H
#define HTTPXML_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* < > & " ' -> &lt; &gt; &amp; &quot; &apos;  (1, or 0 on bad arguments) */
int HttpEncodeSpecialCharacters(const char *text, char *out, uint32_t outputLength);
/* The reverse; any other '&' is copied unchanged. */
int HttpDecodeSpecialCharacters(const char *text, char *out, uint32_t outputLength);
/* Copies the text between <tag> and the following </tag>; 1 copied, else 0. */
int XmlParseTag(const char *tag, const char *xml, char *out, uint32_t outputLength);

#ifdef __cplusplus
}
#endif

#endif
