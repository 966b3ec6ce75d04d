/* String calls the simulated shell makes, for DOS. */
#include <string.h>

extern "C" void *memcpy(void *dst, const void *src, size_t n)
{
	char *d = (char *)dst;
	const char *s = (const char *)src;

	while (n--)
		*d++ = *s++;
	return dst;
}

extern "C" char *strncpy(char *dst, const char *src, size_t n)
{
	size_t i = 0;

	for (; i < n && src[i]; i++)
		dst[i] = src[i];
	for (; i < n; i++)
		dst[i] = '\0';
	return dst;
}
