/*
 * Entity escaping of the five XML special characters, extraction of the
 * text between a start tag and its end tag, and whether an HTTP answer ends
 * its connection.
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
/* 1 when an answer's header block (its status line and fields, up to the
 * blank line or the end of the text) says the server closes the connection
 * after it: a Connection field lists the token "close", or the status line is
 * HTTP/1.0 and no Connection field lists "keep-alive"; else 0 (also for
 * NULL). Field names and tokens are matched without regard to case; a token
 * is the text between commas, blanks trimmed, in any of the Connection
 * fields. */
int HttpAnswerClosesConnection(const char *headers);

#ifdef __cplusplus
}
#endif

#endif
