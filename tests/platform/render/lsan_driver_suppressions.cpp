// The software GL driver (Mesa llvmpipe) keeps a few allocations of its own until the process ends; they are not
// ours, so the leak checker of sanitizer builds is told to ignore what the driver's libraries allocate.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n";
}
