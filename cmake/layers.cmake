# The program's folders, bottom layer first; each links only the ones below it.
set(KAVO_LAYERS text files machine terminal sound devices calendar astro geo agenda settings daily config app)
