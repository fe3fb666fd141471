// The loopback provider writes each list once, on its first request (seconds for 150,000
// films): benchmarks ask for them first, so that what they measure is the page's load.
export async function warmProvider(provider, username, password) {
  for (const action of ["get_live_streams", "get_vod_streams", "get_series"]) {
    const query = new URLSearchParams({ username, password, action });
    await (await fetch(`${provider.url}/player_api.php?${query}`)).arrayBuffer();
  }
}
