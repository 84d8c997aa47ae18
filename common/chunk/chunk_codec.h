#ifndef CHUNK_CODEC_H
#define CHUNK_CODEC_H

// Six-bit chunk text: the base64 alphabet, but the bytes form one bit stream
// taken least significant bit first, cut into six-bit groups whose first bit
// is the group's bit 0. No padding, no line breaks, no length prefix.
// The Controller speaks this text in every chunked transfer.

// Encodes count bytes into text and ends it with a NUL; returns the number of
// characters (ceil(8*count/6)). text must hold that many plus one. A count of
// 0 or less writes only the NUL and returns 0.
int _dat2ascii(char *text, const unsigned char *data, int count);

// Decodes a NUL-terminated text into floor(6*L/8) bytes and returns that
// number, or -11 at the first character outside the alphabet (bytes decoded
// so far stay in data). data must hold floor(6*L/8) bytes.
int _ascii2dat(unsigned char *data, const char *text);

// Characters needed for count bytes, without the NUL.
inline int chunk_text_length(int count)
{
    return count > 0 ? (count * 8 + 5) / 6 : 0;
}

#endif
