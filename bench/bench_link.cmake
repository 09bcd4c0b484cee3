set(bench_link_LIBS link test_support)
