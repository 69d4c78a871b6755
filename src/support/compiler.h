// The compiler's attributes and built-ins that the engine uses, in one place.
// QR_PORTABLE=1 (the CMake option) leaves out every built-in: the engine then
// compiles its plain C++ forms, with the same results.
#ifndef QR_COMPILER_H
#define QR_COMPILER_H

// QR_NOINLINE keeps a function out of its callers: so that their frames do
// not add up, or so that a helper called from two places is compiled once;
// QR_ALWAYS_INLINE keeps a small helper inside its caller at every
// optimisation level (-Os too), so that the deepest frame of the mask search
// does not call one more frame of its own.
#if defined(__GNUC__) || defined(__clang__)
#define QR_NOINLINE __attribute__((noinline))
#define QR_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QR_NOINLINE
#define QR_ALWAYS_INLINE
#endif

#endif // QR_COMPILER_H
