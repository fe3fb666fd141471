// The saved-state fields of one Xtream subscription to the loopback provider, active.
export function loopbackSubscription(provider, id) {
  return {
    profiles: [
      {
        id,
        name: "Loopback",
        baseUrl: provider.url,
        username: provider.username,
        password: provider.password,
        createdAt: 1,
      },
    ],
    activeProfileId: id,
    source: "xtream",
  };
}
