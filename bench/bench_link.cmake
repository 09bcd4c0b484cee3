set(bench_link_LIBS link)
